#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace tb {

class Runtime;
class ContentLoader;

class SceneObject : public Tracked {
 public:
  std::string name;
  std::string tag = "Untagged";

  ~SceneObject() override;

  Runtime& runtime() const { return *runtime_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const;

  int layer() const { return layer_; }
  void setLayer(int layer);
  bool compareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs onEnable/onDisable (and a first awake) on this object and its descendants.
  void setActive(bool active);

  // Kept when a scene is replaced (only meaningful on a root object).
  bool surviveLoads = false;
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->setHooks(hooksOf<T>());
    return static_cast<T*>(addComponent(std::move(c)));
  }
  // Takes ownership; runs awake/onEnable at once if this object is active.
  Component* addComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then each ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // This object first, then its descendants depth-first; inactive ones are skipped unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    for (Transform* c : transform_.children()) c->object().getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    getComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // A direct child by name, or a path of names separated by '/'.
  SceneObject* findChild(std::string_view path) const;
  // The path from the root, "/Player/Body/Arm".
  std::string path() const;

  // Calls the named method on every component of this object whose type registered it,
  // whether the behaviour is enabled and the object active or not (not on destroyed ones).
  void sendMessage(std::string_view method, const CallArgument& argument = {});

  // Changes whenever a component is added to or removed from this object, or one of them
  // mutes or unmutes contact hooks (Component::muteContactHooks); never repeats
  // within a runtime, so a cache keyed by it cannot mistake a new object for an old one.
  uint64_t componentsStamp() const { return componentsStamp_; }
  // Changes whenever the shape of this object's tree changes: an object in it activated or
  // deactivated, a child added, removed or moved among its siblings, a component added,
  // removed or marked destroyed. Caches of what a tree holds key on it; never repeats either.
  uint64_t treeStamp() const { return treeStamp_; }

 private:
  friend class Runtime;
  friend class ContentLoader;
  explicit SceneObject(Runtime& runtime) : transform_(*this), runtime_(&runtime) {}

  Transform transform_;
  Runtime* runtime_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsStamp_ = 0;
  uint64_t treeStamp_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once the object is in the scene and active
  bool inScene_ = false;
  bool destroyed_ = false;
  bool freed_ = false;
  size_t slot_ = 0;  // where the runtime's object list holds it, so freeing finds it at once
};

}  // namespace tb
