#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

class HealthScript;
class MovementScript;
class StickWeaponScript;
class SwapColorOnHit;

// A fighter's hand: takes a free weapon it touches, holds one at a time, and is free
// again a fixed time after its weapon has left it.
class PickUpWeapon : public tb::Behaviour {
 public:
  bool picked = false;  // holding a weapon, or waiting to be freed; written only through setPicked
  tb::Ref<StickWeaponScript> stickWeapon;
  tb::RigidBody* rg2d = nullptr;
  tb::Ref<tb::SceneObject> pointWeapon;  // where a taken weapon is placed
  std::string layerName;
  bool ofPlayer = false;
  tb::Ref<MovementScript> movement;
  tb::Ref<HealthScript> health;
  tb::Ref<SwapColorOnHit> swapColor;
  bool isLeft = false;
  tb::Ref<tb::SceneObject> triggerFixWeapon;
  bool delayOff = false;

  static constexpr double releaseSeconds = 2.0;  // real time from a weapon leaving to the hand being free
  static constexpr double flashSeconds = 0.5;    // real time the pick-up marker shows

  void start() override;
  void lateUpdate() override;
  void onCollisionEnter(tb::Collision& collision) override { takeOnTouch(collision); }
  void onCollisionStay(tb::Collision& collision) override { takeOnTouch(collision); }

  void resetPickUp();
  void _freeWeapon();

 private:
  void takeOnTouch(tb::Collision& collision);
  void setPicked(bool held);
  tb::Vec3 weaponPoint() const;
  tb::Routine release();
  tb::Routine hideTriggerFix();
};
