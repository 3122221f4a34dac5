/*
 * Joins a scene object to a Box2D body and keeps the settings that must outlast that body. The
 * body exists only while the component is simulated, so setters store a value and pass it on if
 * there is a body, and enableBody applies the stored ones later. Poses travel both ways between
 * transform and body, with syncedVersion_ recording the last pose both agreed on. Angles are
 * degrees here and radians in Box2D. Box2D recomputes mass on many changes, so those paths end in
 * applyMassData to restore the component's own.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystemImpl.h"

namespace tb {

namespace {
// Overloads the vector conversion of the same name; a type that is neither Dynamic nor Kinematic
// becomes static.
b2BodyType toB2(BodyType t) {
  return t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}
bool finiteVec(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// After onDestroy this does nothing, because forgetBody has cleared system_.
RigidBody::~RigidBody() {
  if (system_) system_->impl_->forgetBody(*this);
}

void RigidBody::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(*this)) s->impl_->enableBody(*this);
}

void RigidBody::onDisable() {
  // Passing true lets the colliders live on without this body, on an ancestor's body or as static
  // ones.
  if (system_) system_->impl_->disableBody(*this, true);
}

void RigidBody::onDestroy() {
  if (system_) system_->impl_->forgetBody(*this);
}

// Returns true when the value was refused, so a caller leaves at once and its old value stays.
bool RigidBody::refuse(bool ok, const char* what) const {
  if (!ok) Log::warning(object().path() + ": RigidBody." + what + " refused a non-finite or out-of-range value");
  return !ok;
}

void RigidBody::setBodyType(BodyType type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (!body_) return;
  // SetType makes Box2D recompute mass from the shapes, so the component's mass is applied again
  // afterwards.
  body_->SetType(toB2(type));
  applyMassData();
}

// Needs an existing body. A non-finite pose is overwritten with the body's own, which also updates
// the version, so the warning does not repeat at each step.
void RigidBody::pullPoseFromTransform() {
  Transform& t = transform();
  Vec3 p = t.position();
  float angle = t.rotation();
  if (!finiteVec({p.x, p.y}) || !std::isfinite(angle)) {
    Log::warning(object().path() + ": object moved to a non-finite pose; its body stays where it was");
    pushPoseToTransform();
    return;
  }
  body_->SetTransform({p.x, p.y}, angle * kDegToRad);
  // SetTransform does not wake a body, and a sleeping one moved into the air would hang there.
  body_->SetAwake(true);
  syncedVersion_ = t.poseVersion();
  // The pose change may have come with a new scale, so the next beforeStep compares the colliders'
  // placements.
  shapeCheck_ = true;
}

void RigidBody::pushPoseToTransform() {
  const b2Vec2& p = body_->GetPosition();
  float degrees = body_->GetAngle() * kRadToDeg;
  Transform& t = transform();
  if (!t.parent()) {
    t.setLocalPose({p.x, p.y, t.localPosition().z}, degrees);
  } else {
    float z = t.localPosition().z;
    // Physics has no z, so the world depth is rebuilt from the local ones: 1 under a parent at 2
    // gives 3.
    for (const Transform* q = t.parent(); q; q = q->parent()) z += q->localPosition().z;
    t.setPosition({p.x, p.y, z});
    t.setRotation(degrees);
  }
  // Must follow the writes above, or the next beforeStep would take them for a move by the game
  // and wake the body.
  syncedVersion_ = t.poseVersion();
}

Vec2 RigidBody::position() const {
  if (!body_) return transform().position().xy();
  // A transform written since the last sync is pulled in first, so the caller sees the new pose
  // without waiting for a step.
  if (transform().poseVersion() != syncedVersion_) const_cast<RigidBody*>(this)->pullPoseFromTransform();
  return fromB2(body_->GetPosition());
}

// Teleports: the transform is written first, keeping its z, and the body then follows it.
// movePosition travels there by velocity instead.
void RigidBody::setPosition(Vec2 p) {
  if (refuse(finiteVec(p), "setPosition")) return;
  Transform& t = transform();
  Vec3 old = t.position();
  t.setPosition({p.x, p.y, old.z});
  if (body_) pullPoseFromTransform();
}

float RigidBody::rotation() const {
  if (!body_) return transform().rotation();
  if (transform().poseVersion() != syncedVersion_) const_cast<RigidBody*>(this)->pullPoseFromTransform();
  return body_->GetAngle() * kRadToDeg;
}

void RigidBody::setRotation(float degrees) {
  if (refuse(std::isfinite(degrees), "setRotation")) return;
  transform().setRotation(degrees);
  if (body_) pullPoseFromTransform();
}

// Only notes the target. beforeStep turns it into a velocity for one step and afterStep restores
// the old one: 1 unit away with a dt of 0.02 means 50 units per second. A later call before the
// step replaces the target.
void RigidBody::movePosition(Vec2 target) {
  if (refuse(finiteVec(target), "movePosition")) return;
  moveTarget_ = target;
  // Added only when neither target is set, so the body is listed once. Without a body the flag
  // alone is kept, and enableBody does the listing.
  if (body_ && !hasMoveTarget_ && !hasRotationTarget_) system_->impl_->targeted.push_back(this);
  hasMoveTarget_ = true;
}

// The angle is not wrapped: a body at 10 degrees told to go to 370 is asked for a full turn.
void RigidBody::moveRotation(float degrees) {
  if (refuse(std::isfinite(degrees), "moveRotation")) return;
  rotationTarget_ = degrees;
  if (body_ && !hasMoveTarget_ && !hasRotationTarget_) system_->impl_->targeted.push_back(this);
  hasRotationTarget_ = true;
}

Vec2 RigidBody::worldCenterOfMass() const { return body_ ? fromB2(body_->GetWorldCenter()) : position(); }

Vec2 RigidBody::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

void RigidBody::setVelocity(Vec2 v) {
  if (refuse(finiteVec(v), "setVelocity")) return;
  if (!body_) {
    pendingVelocity_ = v;
    return;
  }
  body_->SetLinearVelocity(toB2(v));
  // The solver skips sleeping bodies, so a real velocity has to wake this one, while zero lets it
  // rest.
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float RigidBody::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
  if (refuse(std::isfinite(degreesPerSecond), "setAngularVelocity")) return;
  if (!body_) {
    // Kept in degrees; enableBody converts it.
    pendingAngularVelocity_ = degreesPerSecond;
    return;
  }
  body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
  if (degreesPerSecond != 0) body_->SetAwake(true);
}

// Adds the part that comes from spin: at 2 radians per second, a point 1 above the centre of mass
// moves by an extra (-2, 0). A non-finite point gives the plain velocity.
Vec2 RigidBody::pointVelocity(Vec2 worldPoint) const {
  if (!body_ || !finiteVec(worldPoint)) return velocity();
  return fromB2(body_->GetLinearVelocityFromWorldPoint(toB2(worldPoint)));
}

// Without a body the force is dropped, not kept for later as a velocity is. The value is checked
// first, so a bad one is reported either way.
void RigidBody::addForce(Vec2 force) {
  if (refuse(finiteVec(force), "addForce") || !body_) return;
  body_->ApplyForceToCenter(toB2(force), true);
}

void RigidBody::addForceAtPosition(Vec2 force, Vec2 worldPoint) {
  if (refuse(finiteVec(force) && finiteVec(worldPoint), "addForceAtPosition") || !body_) return;
  body_->ApplyForce(toB2(force), toB2(worldPoint), true);
}

void RigidBody::addTorque(float torque) {
  if (refuse(std::isfinite(torque), "addTorque") || !body_) return;
  body_->ApplyTorque(torque, true);
}

// Changes velocity at once by impulse over mass: 10 on a mass of 2 adds 5.
void RigidBody::addImpulse(Vec2 impulse) {
  if (refuse(finiteVec(impulse), "addImpulse") || !body_) return;
  body_->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void RigidBody::addImpulseAtPosition(Vec2 impulse, Vec2 worldPoint) {
  if (refuse(finiteVec(impulse) && finiteVec(worldPoint), "addImpulseAtPosition") || !body_) return;
  body_->ApplyLinearImpulse(toB2(impulse), toB2(worldPoint), true);
}

// The force is applied as an impulse over the fixed reference step, so the change in velocity does
// not depend on the actual dt.
void RigidBody::addStepForce(Vec2 force) { addImpulse(force * Time::referenceStep); }

void RigidBody::addStepForceAtPosition(Vec2 force, Vec2 worldPoint) {
  addImpulseAtPosition(force * Time::referenceStep, worldPoint);
}

void RigidBody::setMass(float kg) {
  if (refuse(std::isfinite(kg) && kg > 0, "setMass")) return;
  mass_ = kg;
  applyMassData();
}

float RigidBody::inertia() const {
  if (!body_ || bodyType_ != BodyType::Dynamic) return inertiaSet_ ? inertia_ : 0.0f;
  b2Vec2 c = body_->GetLocalCenter();
  // Box2D gives inertia about the body's origin; this moves it to the centre of mass. With mass 2,
  // centre (3, 0) and a reported 20, the result is 20 - 2 * 9 = 2.
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

void RigidBody::setInertia(float value) {
  if (refuse(std::isfinite(value) && value > 0, "setInertia")) return;
  inertia_ = value;
  inertiaSet_ = true;
  applyMassData();
}

void RigidBody::resetInertia() {
  inertiaSet_ = false;
  applyMassData();
}

void RigidBody::setGravityScale(float scale) {
  if (refuse(std::isfinite(scale), "setGravityScale")) return;
  gravityScale_ = scale;
  if (!body_) return;
  body_->SetGravityScale(scale);
  // A body asleep under the old gravity would otherwise not react to the new scale.
  body_->SetAwake(true);
}

void RigidBody::setLinearDrag(float drag) {
  if (refuse(std::isfinite(drag) && drag >= 0, "setLinearDrag")) return;
  linearDrag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void RigidBody::setAngularDrag(float drag) {
  if (refuse(std::isfinite(drag) && drag >= 0, "setAngularDrag")) return;
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void RigidBody::setFixedRotation(bool fixed) {
  if (fixed == fixedRotation_) return;
  fixedRotation_ = fixed;
  if (!body_) return;
  body_->SetFixedRotation(fixed);
  // SetFixedRotation resets Box2D's mass data, so ours must be applied again.
  applyMassData();
}

void RigidBody::setContinuous(bool on) {
  continuous_ = on;
  if (body_) body_->SetBullet(on);
}

bool RigidBody::isAwake() const { return body_ && body_->IsAwake(); }
void RigidBody::wakeUp() {
  if (body_) body_->SetAwake(true);
}
void RigidBody::sleep() {
  if (body_) body_->SetAwake(false);
}

void RigidBody::applyMassData() {
  if (!body_ || bodyType_ != BodyType::Dynamic) return;
  // Box2D's own mass data (density 1) gives the centre and the shape's inertia; the
  // mass is ours, and so is the inertia when one was set.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float cc = b2Dot(md.center, md.center);
  float centreInertia;
  if (inertiaSet_) {
    centreInertia = inertia_;
  } else if (!colliders_.empty() && md.mass > 0) {
    // For a fixed shape inertia grows in step with mass. A 2 by 1 box has mass 2 and centre
    // inertia 0.833 at density 1; with mass_ 6 the factor is 3 and the result 2.5.
    centreInertia = (md.I - md.mass * cc) * (mass_ / md.mass);
  } else {
    // A square of side 1 has inertia m * (1 + 1) / 12, so mass 3 gives 0.5.
    centreInertia = mass_ / 6.0f;  // a body without colliders turns like a unit square
  }
  md.mass = mass_;
  // SetMassData expects inertia about the origin, so the offset of the centre is added back.
  md.I = centreInertia + mass_ * cc;
  // Box2D asserts that the inertia about the centre stays positive after its own subtraction.
  if (!(md.I - mass_ * cc > 0.0f)) md.I = 0.0f;
  body_->SetMassData(&md);
  for (b2JointEdge* e = body_->GetJointList(); e; e = e->next)
    if (system_)
      if (Joint* j = system_->impl_->jointHandles.get(e->joint->GetUserData().pointer)) j->refresh();
}

// Content fields go through the setters, so their checks apply to scene values too.
struct RigidBodyFields {
  // Builds a reader that parses, checks the range and only then calls the setter; an empty string
  // means success. The texts are captured as bare pointers, so they must outlive the reader, as
  // literals do.
  static ComponentType::Reader number(const char* field, bool (*ok)(float), const char* need,
                                      void (RigidBody::*set)(float)) {
    return [=](Component& c, const Json& j, BindContext& ctx) -> std::string {
      float v = 0;
      std::string e = FieldReader<float>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (!ok(v)) return std::string("expected ") + need + " for " + field;
      (static_cast<RigidBody&>(c).*set)(v);
      return "";
    };
  }
  static void describe(TypeBuilder<RigidBody>& type) {
    // These three go straight into the members, which enableBody reads when it makes the body.
    type.field("bodyType", &RigidBody::bodyType_);
    type.field("fixedRotation", &RigidBody::fixedRotation_);
    type.field("continuous", &RigidBody::continuous_);
    auto positive = [](float v) { return v > 0; };
    auto nonNegative = [](float v) { return v >= 0; };
    auto any = [](float) { return true; };
    auto add = [&](const char* name, bool (*ok)(float), const char* need, void (RigidBody::*set)(float)) {
      type.custom(name, [r = number(name, ok, need, set)](RigidBody& b, const Json& j, BindContext& ctx) {
        return r(b, j, ctx);
      });
    };
    // A mass of -1 is reported as "expected a positive number for mass", and the setter is not
    // called.
    add("mass", positive, "a positive number", &RigidBody::setMass);
    add("inertia", positive, "a positive number", &RigidBody::setInertia);
    add("linearDrag", nonNegative, "a number >= 0", &RigidBody::setLinearDrag);
    add("angularDrag", nonNegative, "a number >= 0", &RigidBody::setAngularDrag);
    add("gravityScale", any, "a number", &RigidBody::setGravityScale);
  }
};

}  // namespace tb

using tb::RigidBody;
TB_COMPONENT(RigidBody) { tb::RigidBodyFields::describe(type); }
