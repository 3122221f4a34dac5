/*
 * Drives a fighter's main body. update() turns and accelerates it from the h and v that setHV()
 * stores, and flips the sign of the gravity scale when the body crosses y = 0. A push through
 * add_force() sets isAdded, which stops steering and gravity flips until delayAdded() sees a full
 * wait without a new push and calls checkGravity() to catch up. add_force_FixAI() is a weaker push
 * that leaves steering on.
 */
#include "game/fighter/MovementScript.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/EnemyMovement.h"
#include "game/match/GUIManager.h"

using namespace tb;

void MovementScript::start() {
  rigi2dAll.clear();
  for (RigidBody* body : object().getComponentsInChildren<RigidBody>()) rigi2dAll.emplace_back(body);
  enemyMovemet = object().getComponent<EnemyMovement>();
  delayAddForce = false;
  checkGravity();
  inranger = false;
  speedRo = 1.0f;
  if (GUIManager::Instance && GUIManager::Instance->modeBoxer) power += 200.0f;
  speedVelocity = BadLogic::speedVelocity;
  if (speedVelocity == 0.0f) speedVelocity = 0.1f;
}

void MovementScript::setHV(float hTemp, float vTemp) {
  h = hTemp;
  v = vTemp;
}

void MovementScript::SetGravity(float value) {
  for (auto& body : rigi2dAll)
    if (body) body->setGravityScale(value);
  // This counts on the loop having just reset the main body to value: with gravity 1 the limbs get
  // 1 and the main body 2. If the body were not in rigi2dAll, its scale would double again at each
  // call.
  if (rigi2d) rigi2d->setGravityScale(rigi2d->gravityScale() * 2.0f);
}

void MovementScript::checkGravity() {
  if (!rigi2d) return;
  if (rigi2d->position().y > 0) {
    isUp = true;
    SetGravity(-gravity);
  } else {
    isUp = false;
    SetGravity(gravity);
  }
}

void MovementScript::update() {
  if (isAdded || !rigi2d) return;
  angleTemp = std::atan2(v, h) * 57.29578f;
  // The stick's angle is a turning rate, not a target: h 0 and v 1 give 90, so the body turns 90
  // degrees a second at speedRo 1. A centred stick gives atan2(0, 0) = 0 and no turn.
  rigi2d->moveRotation(rigi2d->rotation() + angleTemp * Time::delta * speedRo);
  if (speedTemp < moveSpeed) speedTemp += speedVelocity;
  if (!inranger && !delayAddForce) {
    Vec2 vel = rigi2d->velocity();
    if (std::fabs(vel.x) < moveSpeed) rigi2d->setVelocity({vel.x + h * speedTemp, vel.y});
    vel = rigi2d->velocity();
    if (std::fabs(vel.y) < moveSpeed) rigi2d->setVelocity({vel.x, vel.y + v * speedTemp});
  }
  float y = rigi2d->position().y;
  if (y > 0 && !isUp) {
    isUp = true;
    SetGravity(-gravity);
  }
  if (y < 0 && isUp) {
    isUp = false;
    SetGravity(gravity);
  }
}

void MovementScript::bendVelocity(Vec2 d) {
  Vec2 vel = rigi2d->velocity();
  rigi2d->setVelocity({vel.x * d.x, vel.y * d.y});
}

void MovementScript::add_force(Vec2 direction) {
  if (!delayAddForce && rigi2d) {
    ++countAdd;
    delayAddForce = true;
    Vec2 d = direction.normalized();
    bendVelocity(d);
    speedTemp = 0;
    rigi2d->addStepForce(d * power * BadLogic::rangerMoveScript);
    startRoutine(_delayAddForce());
  }
  if (!isAdded) {
    isAdded = true;
    countAddLate = countAdd;
    startRoutine(delayAdded());
  }
}

void MovementScript::add_force_FixAI(Vec2 direction) {
  if (!addForceFixAI && rigi2d) {
    Vec2 d = direction.normalized();
    bendVelocity(d);
    speedTemp = 0;
    rigi2d->addStepForce(d * power / 2.0f * BadLogic::rangerMoveScript);
    startRoutine(delay_addForceFixAI());
    addForceFixAI = true;
  }
  if (enemyMovemet) enemyMovemet->switchDirection();
}

void MovementScript::revivePlayer() {
  delayAddForce = false;
  checkGravity();
  speedTemp = 0;
  addForceFixAI = false;
  isAdded = false;
  speedRo = 1.0f;
  countAdd = 0;
  countAddLate = 0;
}

Routine MovementScript::_delayAddForce() {
  co_await waitRealSeconds(0.2);
  co_await endOfFrame();
  delayAddForce = false;
}

Routine MovementScript::delayAdded() {
  co_await waitSeconds(timeLockControl);
  // A push during the wait makes the counts differ and buys another wait: with timeLockControl 0.5
  // and pushes at 0 and 0.3 seconds, the check at 0.5 finds 2 against 1, and control returns at
  // 1.0.
  if (countAddLate == countAdd) {
    checkGravity();
    isAdded = false;
    countAdd = 0;
    countAddLate = 0;
  } else {
    countAddLate = countAdd;
    startRoutine(delayAdded());
  }
}

Routine MovementScript::delay_addForceFixAI() {
  co_await waitRealSeconds(0.5);
  addForceFixAI = false;
}

TB_COMPONENT(MovementScript) {
  type.field("rigi2d", &MovementScript::rigi2d)
      .field("moveSpeed", &MovementScript::moveSpeed)
      .field("gravity", &MovementScript::gravity)
      .field("power", &MovementScript::power)
      .field("timeLockControl", &MovementScript::timeLockControl);
}
