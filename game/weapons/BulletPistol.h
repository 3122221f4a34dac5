#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"

// One pooled bullet: flies straight along its right-hand axis until a platform or a limb stops it.
class BulletPistol : public tb::Behaviour {
 public:
  float moveSpeed = 30.0f;  // metres per scaled second
  bool shooted = false;

  void awake() override;
  void update() override { fly(); }
  void onDisable() override { shooted = false; }
  void onTriggerEnter(tb::Collider& other) override;
  void onCollisionStay(tb::Collision& collision) override;

  void SetOnStart(tb::Vec3 pos, tb::Vec2 direction);

 private:
  void fly();
  tb::RigidBody* body_ = nullptr;
};
