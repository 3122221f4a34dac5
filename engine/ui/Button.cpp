/*
 * Binds a button's looks and onClick to content fields and sends each way of pressing it through
 * click(), the one place that fires onClick.
 */
#include "engine/ui/Button.h"

#include "engine/content/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using tb::Button;

TB_COMPONENT(Button) {
  type.field("interactable", &Button::interactable)
      .field("targetGraphic", &Button::targetGraphic)
      .field("normalColor", &Button::normalColor)
      .field("highlightedColor", &Button::highlightedColor)
      .field("pressedColor", &Button::pressedColor)
      .field("selectedColor", &Button::selectedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("highlightedSprite", &Button::highlightedSprite)
      .field("pressedSprite", &Button::pressedSprite)
      .custom("onClick", [](Button& b, const tb::Json& j, tb::BindContext& ctx) { return readUIEvent(j, b.onClick, ctx); })
      .method("click", &Button::click);
}

namespace tb {

// Interactability is tested at the moment of the click, so a button switched off while held down
// fires nothing on release.
void Button::click() {
  if (isInteractable()) onClick.invoke();
}

void Button::pointerUp(Vec2, bool over) {
  if (over) click();
}

}  // namespace tb
