/*
 * Gives each graphic its RectTransform, its canvas and its final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace tb {

// Adds the component when it is absent, so the reference is always valid; awake calls this for
// that effect.
RectTransform& Graphic::rectTransform() const {
  RectTransform* r = object().getComponent<RectTransform>();
  if (!r) r = object().addComponent<RectTransform>();
  return *r;
}

Canvas* Graphic::canvas() const { return object().getComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

void Graphic::awake() { rectTransform(); }

}  // namespace tb
