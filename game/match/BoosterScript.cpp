/*
 * Links one booster button to its BoosterManager: a press sends the button's index there, and the
 * manager calls setInfo to push the new stock back.
 */
#include "game/match/BoosterScript.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/match/BoosterManager.h"

void BoosterScript::awake() {
  if (!boosterMan) boosterMan = object().getComponentInParent<BoosterManager>();
  // The parents are tried first; the wider search serves a button placed outside the manager's
  // hierarchy.
  if (!boosterMan) boosterMan = object().runtime().findOfType<BoosterManager>();
  if (btn)
    btn->onClick.addListener([self = tb::Ref<BoosterScript>(this)] {
      // The listener tests a Ref because a bare this could dangle if the button outlives this
      // component.
      if (self) self->OnClickBtn();
    });
}

void BoosterScript::setInfo(int stock) {
  if (txtInfo) txtInfo->text = std::to_string(stock);
  Value = stock;
  state = stock > 0;
  tb::Log::debug("This is awake");
}

void BoosterScript::OnClickBtn() {
  if (boosterMan) boosterMan->ActiveBooster(index);
}

TB_COMPONENT(BoosterScript) {
  type.field("boosterMan", &BoosterScript::boosterMan)
      .field("btn", &BoosterScript::btn)
      .field("txtInfo", &BoosterScript::txtInfo)
      .field("index", &BoosterScript::index);
}
