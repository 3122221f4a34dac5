#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class MovementScript;
class HealthScript;

// The enemy steering brain: chases the player's fighter while out of range, backs away
// inside it, and on request runs a short manoeuvre of backing off and side-stepping.
class EnemyMovement : public tb::Behaviour {
 public:
  tb::Ref<MovementScript> movement;
  tb::Ref<tb::SceneObject> transPlayer;  // the point chased
  tb::Ref<HealthScript> targetMovement;  // the player's health
  float rangeAttack = 4.0f;
  float distance = 0;
  tb::Vec3 direction;
  tb::Ref<tb::SceneObject> pointCenter;
  bool inRanger = true;
  bool switchDirec = false;
  bool moveBackward = false;
  bool move90 = false;
  bool modeBoxer = false;
  bool callStart = false;
  bool blockSwitch = false;

  void start() override;
  void update() override;
  // Start-up, once; the endless spawner may call it early for enemies made in advance.
  void startUp();
  void switchDirection();

 private:
  tb::Routine delay_swithDirection();
  void steer(float x, float y);
};
