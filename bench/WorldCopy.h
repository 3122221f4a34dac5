#pragma once
// What the frame benchmarks share: a raw Box2D copy of a game's world, kept in step with it,
// the baseline every frame is measured against.
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace benchharness {

// A plain Box2D world holding a copy of every body, fixture and joint of a game's world,
// kept in step with it: before each timed step the copy takes the game's velocities, so
// both worlds move the same way. Poses are copied only when the copy is (re)built, since
// teleporting every body would make the copy's broad phase work harder than the game's.
class WorldCopy : public b2ContactFilter {
 public:
  explicit WorldCopy(b2World& from) : from_(from) { rebuild(); }

  // The game's layer matrix and ignored pairs decide, asked about the original fixtures.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return from_.GetContactManager().m_contactFilter->ShouldCollide(original(a), original(b));
  }
  b2World& world() { return *to_; }

  void sync() {
    if (from_.GetBodyCount() != to_->GetBodyCount() || from_.GetJointCount() != to_->GetJointCount()) {
      rebuild();
      return;
    }
    size_t i = 0;
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext(), ++i) {
      b2Body* c = pairs_[i].second;
      if (pairs_[i].first != b) {
        rebuild();
        return;
      }
      c->SetLinearVelocity(b->GetLinearVelocity());
      c->SetAngularVelocity(b->GetAngularVelocity());
      c->SetAwake(b->IsAwake());
    }
  }

 private:
  void rebuild() {
    to_ = std::make_unique<b2World>(from_.GetGravity());
    to_->SetContactFilter(this);
    pairs_.clear();
    std::map<const b2Body*, b2Body*> bodies;
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext()) {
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
      bodies[b] = c;
      pairs_.emplace_back(b, c);
    }
    for (b2Joint* j = from_.GetJointList(); j; j = j->GetNext()) {
      b2Body* a = bodies[j->GetBodyA()];
      b2Body* b = bodies[j->GetBodyB()];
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
  std::vector<std::pair<const b2Body*, b2Body*>> pairs_;
};

}  // namespace benchharness
