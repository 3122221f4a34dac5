#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Fadable.h"

namespace tb {

class Painter;

// A component that draws. Every frame that is rendered, the RenderSystem calls draw() on
// each Renderable of its runtime that is active and enabled, in creation order (the order
// that breaks DrawOrder ties). A tree that needs its own order (a UI canvas) should draw
// its whole hierarchy from one Renderable.
class Renderable : public Behaviour, public Fadable {
 public:
  Renderable();
  ~Renderable() override;

  virtual void draw(Painter& painter) = 0;

  // Multiplies the alpha of everything this draws, 0..1; Animator and Tween fades write it.
  float opacity = 1.0f;
  float fadeAlpha() const override { return opacity; }
  void setFadeAlpha(float alpha) override { opacity = alpha; }

  // Every live Renderable in creation order (all runtimes); entries may be null.
  static const std::vector<Renderable*>& all();
  uint64_t serial() const { return serial_; }

 private:
  size_t slot_;
  uint64_t serial_;
};

}  // namespace tb
