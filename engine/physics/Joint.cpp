/*
 * Keeps a joint's settings and tells the physics system when the joint comes and goes. Setters
 * whose value shapes the Box2D joint store it and call rebuild(), which drops the live joint and
 * sets pending_, so the joint is made again before the next step instead of being edited in place.
 * The reaction getters read the live joint and give zero while there is none.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

Joint::~Joint() {
  if (system_) system_->impl_->forgetJoint(*this);
}

void Joint::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(*this)) s->impl_->enableJoint(*this);
}

void Joint::onDisable() {
  if (system_) system_->impl_->disableJoint(*this);
}

void Joint::onDestroy() {
  if (system_) system_->impl_->forgetJoint(*this);
}

// Returns the opposite of ok, so a setter can leave early and keep its old value.
bool Joint::refuse(bool ok, const char* what) const {
  if (!ok) Log::warning(object().path() + ": joint " + what + " refused a non-finite or out-of-range value");
  return !ok;
}

RigidBody* Joint::body() const { return object().getComponent<RigidBody>(); }

void Joint::rebuild() {
  if (!system_) return;
  auto& list = system_->impl_->joints;
  if (std::find(list.begin(), list.end(), this) == list.end()) return;  // not enabled
  system_->impl_->destroyJointNow(*this);
  pending_ = true;
}

void Joint::setConnectedBody(RigidBody* b) {
  // A destroyed body also reads as null here. Passing null after that still goes on, because
  // hadConnected_ is true, and the joint becomes one with the world.
  if (connectedBody_.get() == b && hadConnected_ == (b != nullptr)) return;
  connectedBody_ = b;
  hadConnected_ = b != nullptr;
  rebuild();
}

void Joint::setAnchor(Vec2 local) {
  if (refuse(isFinite(local), "setAnchor")) return;
  anchor_ = local;
  rebuild();
}

void Joint::setConnectedAnchor(Vec2 local) {
  if (refuse(isFinite(local), "setConnectedAnchor")) return;
  connectedAnchor_ = local;
  rebuild();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
  if (on == autoConfigure_) return;
  autoConfigure_ = on;
  rebuild();
}

void Joint::setEnableCollision(bool on) {
  if (on == enableCollision_) return;
  enableCollision_ = on;
  rebuild();
}

void Joint::setBreakForce(float newtons) {
  // Infinity passes, and means the joint never breaks. No rebuild follows, since the limit is not
  // part of the Box2D joint.
  if (refuse(!std::isnan(newtons) && newtons > 0, "setBreakForce")) return;
  breakForce_ = newtons;
}

// Box2D reports what acts on its body B; ours is the joint's own body, which may be body A.
Vec2 Joint::reactionForce() const {
  if (!joint_ || !system_) return {};
  // Box2D stores an impulse and wants the inverse step length: 1 N·s over a 0.02 s step gives 50
  // N.
  Vec2 f = fromB2(joint_->GetReactionForce(1.0f / system_->lastStep()));
  bool ownIsB = builtBodyA_ && joint_->GetBodyB() == builtBodyA_->body_;
  return ownIsB ? f : -f;
}

float Joint::reactionTorque() const {
  if (!joint_ || !system_) return 0;
  float t = joint_->GetReactionTorque(1.0f / system_->lastStep());
  bool ownIsB = builtBodyA_ && joint_->GetBodyB() == builtBodyA_->body_;
  return ownIsB ? t : -t;
}

}  // namespace tb
