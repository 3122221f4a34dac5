/*
 * Every frame the vector from this fighter's centre point to the chased point becomes a unit
 * direction, which goes to MovementScript as it is or altered. The range is measured at the end of
 * update, so the choice between chasing and backing off uses the previous frame's result. In boxer
 * mode, coming into range starts a timed routine that only sets flags; update reads them to alter
 * the steering.
 */
#include "game/fighter/EnemyMovement.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/MovementScript.h"
#include "game/match/GUIManager.h"

using namespace tb;

void EnemyMovement::start() { startUp(); }

void EnemyMovement::startUp() {
  // The early call from the spawner and the later start() both end here; the second one changes
  // nothing.
  if (callStart) return;
  if (!movement) movement = object().getComponent<MovementScript>();
  pointCenter = object().findChild("CenterPoint");
  SceneObject* player = object().runtime().findWithTag("Player");
  targetMovement = player ? player->getComponent<HealthScript>() : nullptr;
  modeBoxer = GUIManager::Instance && GUIManager::Instance->modeBoxer;
  if (player) transPlayer = modeBoxer ? player : player->findChild("FollowPoint");
  callStart = true;
}

void EnemyMovement::steer(float x, float y) {
  if (movement) movement->setHV(x, y);
}

void EnemyMovement::update() {
  SceneObject* center = pointCenter.get();
  SceneObject* target = transPlayer.get();
  if (targetMovement && !targetMovement->deathed && center && target) {
    Vec3 d = target->transform().position() - center->transform().position();
    float length = d.length();
    // Two points on almost the same spot have no direction, and dividing by their distance would
    // blow up.
    direction = length > 1e-5f ? d * (1.0f / length) : Vec3{};
    float x = direction.x, y = direction.y;
    if (switchDirec) {
      if (moveBackward) {
        x = -x;
        y = -y;
      }
      if (move90) {
        // Flips the smaller component and keeps the length: (0.8, 0.6) becomes (0.8, -0.6), and
        // (0.6, 0.8) becomes (-0.6, 0.8).
        if (std::fabs(x) < std::fabs(y))
          x = -x;
        else
          y = -y;
      }
      steer(x, y);
    } else if (inRanger) {
      // This branch sends no steering itself in boxer mode; while blockSwitch is set the call
      // returns at once.
      if (modeBoxer)
        switchDirection();
      else
        steer(-x, -y);
    } else {
      steer(x, y);
    }
  }
  // Measured even when the player is dead. If either point is gone, the last distance stays in
  // force.
  if (center && target) distance = Vec3::distance(center->transform().position(), target->transform().position());
  inRanger = distance <= rangeAttack;
  if (modeBoxer && movement) movement->inranger = inRanger;
}

void EnemyMovement::switchDirection() {
  if (blockSwitch || switchDirec) return;
  switchDirec = true;
  startRoutine(delay_swithDirection());
}

Routine EnemyMovement::delay_swithDirection() {
  // Backs off for 0.5 s, then steers with the flipped component for 1 s.
  blockSwitch = true;
  moveBackward = true;
  move90 = false;
  co_await waitRealSeconds(0.5);
  moveBackward = false;
  move90 = true;
  co_await waitRealSeconds(1.0);
  moveBackward = false;
  move90 = false;
  switchDirec = false;
  // Normal steering is back, but blockSwitch holds for 4 s more, so manoeuvres start at least 5.5
  // s apart.
  co_await waitRealSeconds(4.0);
  blockSwitch = false;
}

TB_COMPONENT(EnemyMovement) {
  type.field("movement", &EnemyMovement::movement).field("rangeAttack", &EnemyMovement::rangeAttack);
}
