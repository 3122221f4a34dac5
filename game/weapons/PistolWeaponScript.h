#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

class StickWeaponScript;

// A firearm's own trigger: while held it fires at a steady rhythm of scaled time, each shot
// a jerk back, a jerk forward with a muzzle flash and a sound, then one bullet or a burst of three.
class PistolWeaponScript : public tb::Behaviour {
 public:
  bool MAC10 = false;  // fires bursts of three
  tb::Ref<StickWeaponScript> Stick;
  tb::Ref<tb::SpriteRenderer> sprMuzz;
  float timer = 0;
  float timeShoot = 1.0f;
  tb::Ref<tb::SceneObject> posStart;
  tb::Ref<tb::SceneObject> posEnd;
  tb::Ref<tb::SceneObject> posDirectionAdForce;

  void start() override;
  void update() override;
  void _Shoot();

 private:
  void showMuzzle(bool on);
  void fireBullet();
  tb::Routine shoot();
};
