#pragma once
#include <cstdint>
#include <vector>

namespace tb {

// Something whose overall alpha a Tween fade or an Animator can drive (0..1). Renderable
// implements it through its opacity; other drawn components (UI graphics) may implement it
// too, and are then found on an object and its children by dynamic_cast.
class Fadable {
 public:
  virtual ~Fadable() = default;
  virtual float fadeAlpha() const = 0;
  virtual void setFadeAlpha(float alpha) = 0;
};

class SceneObject;

// Sets the fade alpha of every Fadable component on the object and its descendants.
void setFadeAlphaInTree(SceneObject& object, float alpha);

// setFadeAlphaInTree for a fade that runs frame after frame: the Fadables are looked for
// again only when the tree's shape changed since the last time (SceneObject::treeStamp).
class FadeTree {
 public:
  void set(SceneObject& object, float alpha);

 private:
  std::vector<Fadable*> fadables_;
  const SceneObject* object_ = nullptr;
  uint64_t stamp_ = 0;
};
// The fade alpha of the first Fadable on the object or its descendants; 1 when there is none.
float fadeAlphaInTree(const SceneObject& object);

}  // namespace tb
