#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

class EnemyMovement;

// Moves one fighter: turns and speeds up its main body from the steering input, flips
// the ragdoll's gravity at the arena's middle line, and takes whole-fighter knockback.
class MovementScript : public tb::Behaviour {
 public:
  tb::Ref<tb::RigidBody> rigi2d;
  float moveSpeed = 10.0f;
  float h = 0;
  float v = 0;
  float angleTemp = 0;
  float speedTemp = 0;
  std::vector<tb::Ref<tb::RigidBody>> rigi2dAll;
  float gravity = 1.0f;
  bool isUp = false;
  float power = 50.0f;
  bool isAdded = false;
  float timeLockControl = 0.5f;
  float speedRo = 1.0f;
  EnemyMovement* enemyMovemet = nullptr;
  bool inranger = false;
  float speedVelocity = 0;
  bool addForceFixAI = false;
  int countAdd = 0;
  int countAddLate = 0;
  bool delayAddForce = false;

  void setHV(float hTemp, float vTemp);
  void SetGravity(float value);
  void checkGravity();
  void add_force(tb::Vec2 direction);
  void add_force_FixAI(tb::Vec2 direction);
  void revivePlayer();

  void start() override;
  void update() override;

 private:
  tb::Routine _delayAddForce();
  tb::Routine delayAdded();
  tb::Routine delay_addForceFixAI();
  // Component-wise product of the body's velocity with the normalised push direction.
  void bendVelocity(tb::Vec2 unitDirection);
};
