#include "game/weapons/BulletPistol.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

using namespace tb;

void BulletPistol::awake() { body_ = object().getComponent<RigidBody>(); }

// Flight by velocity, so the physics sweeps the path and a fast bullet cannot skip a thin limb.
void BulletPistol::fly() {
  if (!shooted) return;
  if (body_ && body_->simulated()) {
    body_->setVelocity(transform().right() * moveSpeed);
  } else {
    Vec2 step = transform().right() * (moveSpeed * Time::delta);
    transform().setPosition(transform().position() + Vec3(step));
  }
}

void BulletPistol::onTriggerEnter(Collider& other) {
  if (other.compareTag("platform")) object().setActive(false);
}

// A bullet still pressed against something a step after touching it (a limb in its damage
// block, a hazard) is spent, or it would shove that thing for the rest of the scene.
void BulletPistol::onCollisionStay(Collision&) {
  if (shooted) object().setActive(false);
}

void BulletPistol::SetOnStart(Vec3 pos, Vec2 direction) {
  transform().setPosition(pos);
  transform().setRotation(std::atan2(direction.y, direction.x) * (180.0f / 3.1415927f));
  shooted = true;
  fly();
}

TB_COMPONENT(BulletPistol) { type.field("moveSpeed", &BulletPistol::moveSpeed); }
