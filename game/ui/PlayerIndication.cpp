/*
 * Runs a coroutine on enabling that switches the object off after its wait, so a new showing needs
 * a new enabling.
 */
#include "game/ui/PlayerIndication.h"

#include "engine/content/Registry.h"

using namespace tb;

void PlayerIndication::onEnable() { startRoutine(showForAWhile()); }

Routine PlayerIndication::showForAWhile() {
  object().setActive(true);
  co_await waitSeconds(3.0);
  object().setActive(false);
}

TB_COMPONENT(PlayerIndication) {}
