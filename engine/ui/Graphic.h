#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Fadable.h"

namespace tb {

class Canvas;
class RectTransform;

// Something drawn in a canvas over its RectTransform: the base of Image and Text. A graphic
// with raycastTarget takes pointer presses over its rectangle (even when fully transparent,
// which is how full-screen blockers work) and hands them to the widget it belongs to.
// Fades (Tween, Animator) drive the alpha of its colour.
class Graphic : public Behaviour, public Fadable {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  // The nearest canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;
  // The colour it is drawn with: its colour times the look of the widget it belongs to.
  Color drawColor() const;
  // Set by a Selectable whose target this is; white otherwise.
  void setTint(Color tint) { tint_ = tint; }

  float fadeAlpha() const override { return color.a; }
  void setFadeAlpha(float alpha) override { color.a = alpha; }

  void awake() override;

 private:
  Color tint_ = Color::white();
};

}  // namespace tb
