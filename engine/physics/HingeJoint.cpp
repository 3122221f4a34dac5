/*
 * Makes a Box2D revolute joint with optional angle limits and reports its angle and speed. Angles
 * are kept in degrees and converted to or from radians at each Box2D call. The setters store first
 * and then call refresh, which does nothing until create has made the joint.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/JointFields.h"
#include "engine/physics/PhysicsSystemImpl.h"

namespace tb {

void HingeJoint::setUseLimits(bool on) {
  useLimits_ = on;
  refresh();
}

void HingeJoint::setLimits(float lower, float upper) {
  if (refuse(std::isfinite(lower) && std::isfinite(upper), "setLimits")) return;
  // Limits given in reverse are accepted: setLimits(30, -10) stores -10 and 30.
  if (lower > upper) std::swap(lower, upper);
  lowerAngle_ = lower;
  upperAngle_ = upper;
  refresh();
}

float HingeJoint::jointAngle() const {
  return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * kRadToDeg : 0.0f;
}

float HingeJoint::jointSpeed() const {
  return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointSpeed() * kRadToDeg : 0.0f;
}

b2Joint* HingeJoint::create(b2Body* a, b2Body* b, Vec2 localA, Vec2 localB, float reference) {
  // Content sets the two angles one by one without comparing them, so their order is settled here,
  // before Box2D gets them.
  if (lowerAngle_ > upperAngle_) std::swap(lowerAngle_, upperAngle_);
  if (useLimits_ && (lowerAngle_ > 0 || upperAngle_ < 0))
    Log::warning(object().path() + ": hinge limits [" + std::to_string(lowerAngle_) + ", " + std::to_string(upperAngle_) +
                 "] exclude 0, so the joint jumps into them at once");
  // Box2D measures body B against body A; the angle we report is this body's against the connected one.
  b2RevoluteJointDef def;
  def.bodyA = b;
  def.bodyB = a;
  def.localAnchorA = toB2(localB);
  def.localAnchorB = toB2(localA);
  // Box2D subtracts the reference from body B's angle minus body A's, so swapping the bodies flips
  // its sign. With a at 0 degrees, b at 30 and a reference of 30, the joint reads 0 - 30 + 30 = 0.
  def.referenceAngle = -reference;
  def.collideConnected = enableCollision();
  def.enableLimit = useLimits_;
  def.lowerAngle = lowerAngle_ * kDegToRad;
  def.upperAngle = upperAngle_ * kDegToRad;
  return a->GetWorld()->CreateJoint(&def);
}

void HingeJoint::refresh() {
  if (!joint_) return;
  auto* hinge = static_cast<b2RevoluteJoint*>(joint_);
  hinge->EnableLimit(useLimits_);
  hinge->SetLimits(lowerAngle_ * kDegToRad, upperAngle_ * kDegToRad);
}

// These readers write the private fields without calling refresh, so the values reach Box2D when
// create or a later refresh runs.
struct HingeJointFields {
  static void describe(TypeBuilder<HingeJoint>& type) {
    JointFields::common(type);
    type.custom("useLimits", [](HingeJoint& j, const Json& v, BindContext& ctx) {
      return FieldReader<bool>::read(v, j.useLimits_, ctx);
    });
    type.custom("lowerAngle", [](HingeJoint& j, const Json& v, BindContext& ctx) {
      return FieldReader<float>::read(v, j.lowerAngle_, ctx);
    });
    type.custom("upperAngle", [](HingeJoint& j, const Json& v, BindContext& ctx) {
      return FieldReader<float>::read(v, j.upperAngle_, ctx);
    });
  }
};

}  // namespace tb

using tb::HingeJoint;
TB_COMPONENT(HingeJoint) { tb::HingeJointFields::describe(type); }
