#pragma once
// The baseline of the frame benchmarks: a plain Box2D world holding a copy of every body,
// fixture and joint of a game's world, filtered by the game's own layer matrix, kept in step
// with it. Before each timed step the copy takes the game's velocities, so both worlds move
// the same way. A body the game adds or removes (a pooled bullet switched on or off) is added
// to or removed from the copy the same way, so the copy pays what the game pays for it and
// its other contacts stay warm; only a change of joints rebuilds the copy. A pose is copied
// only when the two have drifted apart, since teleporting every body would make the copy's
// broad phase work harder than the game's.
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <utility>

namespace benchharness {

class WorldCopy : public b2ContactFilter {
 public:
  explicit WorldCopy(b2World& from) : from_(from) { rebuild(); }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return from_.GetContactManager().m_contactFilter->ShouldCollide(original(a), original(b));
  }
  b2World& world() { return *to_; }

  void sync() {
    if (from_.GetJointCount() != to_->GetJointCount()) {
      rebuild();
      return;
    }
    ++pass_;
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext()) {
      auto it = bodies_.find(key(b));
      b2Body* c = it == bodies_.end() ? add(b) : it->second.body;
      bodies_[key(b)].seen = pass_;
      if ((c->GetPosition() - b->GetPosition()).LengthSquared() > kDrift * kDrift)
        c->SetTransform(b->GetPosition(), b->GetAngle());
      c->SetLinearVelocity(b->GetLinearVelocity());
      c->SetAngularVelocity(b->GetAngularVelocity());
      c->SetAwake(b->IsAwake());
      c->SetEnabled(b->IsEnabled());
    }
    for (auto it = bodies_.begin(); it != bodies_.end();) {
      if (it->second.seen == pass_) {
        ++it;
        continue;
      }
      to_->DestroyBody(it->second.body);
      it = bodies_.erase(it);
    }
  }

 private:
  static constexpr float kDrift = 0.5f;  // metres
  // A body is known by its address and its user data, so a new body at a freed address is new.
  using Key = std::pair<const b2Body*, uintptr_t>;
  struct Copy {
    b2Body* body;
    unsigned seen;
  };
  static Key key(b2Body* b) { return {b, b->GetUserData().pointer}; }

  b2Body* add(b2Body* b) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* c = to_->CreateBody(&def);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      fd.userData.pointer = reinterpret_cast<uintptr_t>(f);
      c->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    c->SetMassData(&mass);
    bodies_[key(b)] = {c, pass_};
    return c;
  }

  void rebuild() {
    to_ = std::make_unique<b2World>(from_.GetGravity());
    to_->SetContactFilter(this);
    bodies_.clear();
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext()) add(b);
    for (b2Joint* j = from_.GetJointList(); j; j = j->GetNext()) {
      b2Body* a = bodies_[key(j->GetBodyA())].body;
      b2Body* b = bodies_[key(j->GetBodyB())].body;
      if (j->GetType() == e_weldJoint) {
        auto* w = static_cast<b2WeldJoint*>(j);
        b2WeldJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.referenceAngle = w->GetReferenceAngle();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.collideConnected = j->GetCollideConnected();
        to_->CreateJoint(&d);
      } else if (j->GetType() == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = r->GetLocalAnchorA();
        d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle();
        d.enableLimit = r->IsLimitEnabled();
        d.lowerAngle = r->GetLowerLimit();
        d.upperAngle = r->GetUpperLimit();
        d.enableMotor = r->IsMotorEnabled();
        d.motorSpeed = r->GetMotorSpeed();
        d.maxMotorTorque = r->GetMaxMotorTorque();
        d.collideConnected = j->GetCollideConnected();
        to_->CreateJoint(&d);
      }
    }
  }

  static b2Fixture* original(b2Fixture* copy) { return reinterpret_cast<b2Fixture*>(copy->GetUserData().pointer); }

  b2World& from_;
  std::unique_ptr<b2World> to_;
  std::map<Key, Copy> bodies_;
  unsigned pass_ = 0;
};

}  // namespace benchharness
