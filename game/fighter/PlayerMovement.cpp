/*
 * Passes the input axes to MovementScript and forwards the match flow's health and revive requests
 * to the fighter's HealthScript, which start() looks up.
 */
#include "game/fighter/PlayerMovement.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/MovementScript.h"

void PlayerMovement::start() {
  publish();
  healthPlayer = object().getComponent<HealthScript>();
}

// No dead zone or smoothing here, and no check of the fighter's state: locomotion decides.
void PlayerMovement::update() {
  float h = tb::Input::axis(horizontalAxis());
  float v = tb::Input::axis(verticalAxis());
  if (movement) movement->setHV(h, v);
}

void PlayerMovement::onDestroy() { unpublish(); }

// Returns 0 until start() has found a HealthScript, so a 0 read that early says nothing about the
// fighter.
int PlayerMovement::perHealthLeft() { return healthPlayer ? healthPlayer->perHealthLeft() : 0; }

void PlayerMovement::resetDameHealth() {
  if (healthPlayer) healthPlayer->resetDame();
}

void PlayerMovement::revivePlayer() {
  if (healthPlayer) healthPlayer->RevivePlayer();
}

TB_COMPONENT(PlayerMovement) { type.field("movement", &PlayerMovement::movement); }
