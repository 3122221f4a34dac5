/*
 * Enabling the object starts a wait of delaytime, after which it deactivates itself; showing it
 * again starts the next wait.
 */
#include "game/fighter/DeactiveHealth.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

using namespace tb;

void DeactiveHealth::onEnable() { startRoutine(hideLater()); }

Routine DeactiveHealth::hideLater() {
  co_await waitSeconds(delaytime);
  object().setActive(false);
}

TB_COMPONENT(DeactiveHealth) { type.field("delaytime", &DeactiveHealth::delaytime); }
