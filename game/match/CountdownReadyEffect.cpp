#include "game/match/CountdownReadyEffect.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

// At creation rather than on the first frame, so a text set in the same frame stays up.
void CountdownReadyEffect::awake() {
  if (txtNumber) txtNumber->object().setActive(false);
}

void CountdownReadyEffect::setText(const std::string& text) {
  if (!txtNumber) return;
  txtNumber->text = text;
  txtNumber->object().setActive(true);
  if (anim) anim->rebind();
}

TB_COMPONENT(CountdownReadyEffect) {
  type.field("txtNumber", &CountdownReadyEffect::txtNumber).field("anim", &CountdownReadyEffect::anim);
}
