/*
 * Makes a Box2D weld joint and turns a frequency and a damping ratio into its stiffness and
 * damping. The setters store a value and call refresh, which updates a live joint; before one
 * exists, the values wait for create.
 */
#include "engine/physics/FixedJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/JointFields.h"
#include "engine/physics/PhysicsSystemImpl.h"

namespace tb {

namespace {
// A spring at or above half the step rate is no longer stable.
float stableFrequency(float hertz) {
  // The fallback step avoids dividing by zero. With a step of 0.02 the cap is 24.5 hertz, so a
  // request for 60 gives 24.5 while frequency() still reports 60.
  float step = Time::fixedDelta > 0 ? Time::fixedDelta : 0.02f;
  return std::min(hertz, 0.49f / step);
}
}  // namespace

void FixedJoint::setFrequency(float hertz) {
  if (refuse(std::isfinite(hertz) && hertz >= 0, "setFrequency")) return;
  frequency_ = hertz;
  refresh();
}

void FixedJoint::setDampingRatio(float ratio) {
  if (refuse(std::isfinite(ratio) && ratio >= 0, "setDampingRatio")) return;
  dampingRatio_ = ratio;
  refresh();
}

b2Joint* FixedJoint::create(b2Body* a, b2Body* b, Vec2 localA, Vec2 localB, float reference) {
  b2WeldJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = toB2(localA);
  def.localAnchorB = toB2(localB);
  def.referenceAngle = reference;
  def.collideConnected = enableCollision();
  // Zero stiffness makes the weld rigid. Otherwise the helper derives both terms from the
  // rotational inertia of the two bodies, so they must already have their mass.
  def.stiffness = def.damping = 0;
  if (frequency_ > 0) b2AngularStiffness(def.stiffness, def.damping, stableFrequency(frequency_), dampingRatio_, a, b);
  return a->GetWorld()->CreateJoint(&def);
}

void FixedJoint::refresh() {
  if (!joint_) return;
  auto* weld = static_cast<b2WeldJoint*>(joint_);
  // Starting from zero means that setting the frequency back to 0 makes a springy weld rigid
  // again.
  float k = 0, d = 0;
  if (frequency_ > 0) b2AngularStiffness(k, d, stableFrequency(frequency_), dampingRatio_, weld->GetBodyA(), weld->GetBodyB());
  weld->SetStiffness(k);
  weld->SetDamping(d);
}

struct FixedJointFields {
  static void describe(TypeBuilder<FixedJoint>& type) {
    JointFields::common(type);
    // Builds the reader for one float field from a member pointer, so both fields share the same
    // check. It stores the value without calling refresh.
    auto number = [](float FixedJoint::*member, const char* need) {
      return [member, need](FixedJoint& j, const Json& v, BindContext& ctx) -> std::string {
        float f = 0;
        std::string e = FieldReader<float>::read(v, f, ctx);
        if (!e.empty()) return e;
        if (f < 0) return need;
        j.*member = f;
        return "";
      };
    };
    type.custom("frequency", number(&FixedJoint::frequency_, "expected a frequency >= 0 (0 is rigid)"));
    type.custom("dampingRatio", number(&FixedJoint::dampingRatio_, "expected a damping ratio >= 0"));
  }
};

}  // namespace tb

using tb::FixedJoint;
TB_COMPONENT(FixedJoint) { tb::FixedJointFields::describe(type); }
