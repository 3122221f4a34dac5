// The physics world and what lives in it: the matrix, handles, bodies, colliders and joints.
#include <algorithm>
#include <cmath>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

PhysicsSystem::Impl::Impl(PhysicsSystem& s, Runtime& r) : self(s), runtime(r) {
  // Room set aside up front keeps these three containers from growing, and so allocating, during
  // ordinary contact traffic.
  records.reserve(4096);  // a 40-fighter brawl keeps about 2600 contacts, as the index is sized for
  heard.reserve(4096);
  ended.reserve(1024);
}

PhysicsSystem::Impl::~Impl() {
  // Components outlive the system when the runtime tears down in that order: cut them loose.
  bodyHandles.forEach([](RigidBody* b) {
    // With body_ null the component falls back on its stored values, and with system_ null its
    // later onDisable, onDestroy and destructor make no call into this system.
    b->body_ = nullptr;
    b->system_ = nullptr;
    b->handle_ = 0;
    b->colliders_.clear();
  });
  colliderHandles.forEach([](Collider* c) {
    c->fixture_ = nullptr;
    c->staticBody_ = nullptr;
    c->body_ = nullptr;
    c->system_ = nullptr;
    c->handle_ = 0;
  });
  jointHandles.forEach([](Joint* j) {
    j->joint_ = nullptr;
    j->system_ = nullptr;
    j->handle_ = 0;
    j->pending_ = false;
  });
  // The Box2D objects go last, once no listed component points at them any more.
  world.reset();
}

// The world is made on first use, so anything that creates a body or fixture calls this first;
// later calls just return the same world.
b2World& PhysicsSystem::Impl::ensureWorld() {
  if (!world) {
    world = std::make_unique<b2World>(gravity);
    world->SetContactListener(this);
    world->SetContactFilter(this);
    world->SetDestructionListener(this);
    // The ground body has no fixtures and sits unrotated at the origin. It is the second body for
    // joints that have no connected body, and its local points equal world points.
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world->CreateBody(&def);
    loadContentMatrix();
  }
  return *world;
}

// The flag is set only once a content loader exists, so a world made before that leaves the matrix
// to be read when a world is next built. After that the file is not read again, even if it had
// errors.
void PhysicsSystem::Impl::loadContentMatrix() {
  if (contentMatrixLoaded) return;
  ContentLoader* content = runtime.content();
  if (!content) return;
  contentMatrixLoaded = true;
  std::vector<ContentError> errors;
  const Json* file = content->dataJson("layers.json", errors);
  if (file) {
    contentMatrix = CollisionMatrix::parse(*file, (content->dir() / "layers.json").string(), errors);
    matrix = contentMatrix;
  }
  for (const ContentError& e : errors) Log::error(e.text());
}

// Throws the Box2D world away and builds it again around the same components. Handles stay valid,
// velocities are carried over, and move targets still waiting are dropped by disableBody.
void PhysicsSystem::Impl::rebuildWorld() {
  assertNotStepping();
  if (!world) return;
  struct SavedBody {
    RigidBody* body;
    b2Vec2 v;
    float w;
    bool awake;
  };
  std::vector<SavedBody> saved;
  // A copy, because disableCollider erases from the live list. Colliders go before their bodies,
  // and the bodies then go with reattaching off, or the colliders would be enabled again in the
  // world about to be dropped.
  std::vector<Collider*> liveColliders = colliders;
  for (RigidBody* b : bodies) saved.push_back({b, b->body_->GetLinearVelocity(), b->body_->GetAngularVelocity(), b->body_->IsAwake()});
  for (Collider* c : liveColliders) disableCollider(*c);
  for (auto& s : saved) disableBody(*s.body, false);
  for (Joint* j : joints) j->joint_ = nullptr;
  // The contact records describe fixtures of the old world, so they must not outlive it.
  records.clear();
  recordIndex.clear();
  world.reset();
  ground = nullptr;
  ensureWorld();
  // enableBody takes over only colliders that have a fixture, and none has one here, so this loop
  // restores bare bodies.
  for (auto& s : saved) {
    s.body->pendingVelocity_ = fromB2(s.v);
    s.body->pendingAngularVelocity_ = s.w * kRadToDeg;
    enableBody(*s.body);
  }
  // Colliders wait until all bodies are back. nearestBody passes over a component without a Box2D
  // body, so a collider enabled too early would join a farther ancestor or become static.
  for (Collider* c : liveColliders)
    if (!c->fixture_ && c->isActiveAndEnabled()) enableCollider(*c);
  for (Joint* j : joints) j->pending_ = true;
  // Ignore pairs of colliders that are gone can never match again; drop them.
  for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
    it = colliderHandles.get(it->first) && colliderHandles.get(it->second) ? std::next(it) : ignoredPairs.erase(it);
}

// A handle is given on first use and survives disabling; only the forget methods and the
// destructor clear it. Zero means none, and system_ is set along with it.
uint64_t PhysicsSystem::Impl::handle(RigidBody& b) {
  if (!b.handle_) {
    b.handle_ = bodyHandles.add(&b);
    b.system_ = &self;
  }
  return b.handle_;
}
uint64_t PhysicsSystem::Impl::handle(Collider& c) {
  if (!c.handle_) {
    c.handle_ = colliderHandles.add(&c);
    c.system_ = &self;
  }
  return c.handle_;
}
uint64_t PhysicsSystem::Impl::handle(Joint& j) {
  if (!j.handle_) {
    j.handle_ = jointHandles.add(&j);
    j.system_ = &self;
  }
  return j.handle_;
}


// Builds the Box2D body from the component's stored settings and its world pose, then claims the
// colliders that belong to it. A second call while the body exists does nothing.
void PhysicsSystem::Impl::enableBody(RigidBody& rb) {
  assertNotStepping();
  if (rb.body_) return;
  ensureWorld();
  handle(rb);
  Transform& t = rb.transform();
  Vec3 p = t.position();
  float angle = t.rotation();
  if (!isFinite(Vec2{p.x, p.y}) || !std::isfinite(angle)) {
    Log::warning(rb.object().path() + ": RigidBody starts at a non-finite pose; placed at the origin");
    p = {};
    angle = 0;
  }
  b2BodyDef def;
  def.type = rb.bodyType_ == BodyType::Dynamic     ? b2_dynamicBody
             : rb.bodyType_ == BodyType::Kinematic ? b2_kinematicBody
                                                   : b2_staticBody;
  def.position = {p.x, p.y};
  def.angle = angle * kDegToRad;
  def.linearVelocity = toB2(rb.pendingVelocity_);
  def.angularVelocity = rb.pendingAngularVelocity_ * kDegToRad;
  def.linearDamping = rb.linearDrag_;
  def.angularDamping = rb.angularDrag_;
  def.gravityScale = rb.gravityScale_;
  def.fixedRotation = rb.fixedRotation_;
  def.bullet = rb.continuous_;
  def.userData.pointer = rb.handle_;
  rb.body_ = world->CreateBody(&def);
  // The stored velocities have now been handed over. While the body exists Box2D holds the real
  // ones, and disableBody saves them here again.
  rb.pendingVelocity_ = {};
  rb.pendingAngularVelocity_ = 0;
  // Marks the current pose as known to the body; otherwise the next beforeStep would treat it as a
  // teleport.
  rb.syncedVersion_ = t.poseVersion();
  rb.depth_ = depthOf(t);
  bodies.push_back(&rb);
  // The new body was put at the end, whatever its depth. The next beforeStep sorts parents ahead
  // of children, an order afterStep relies on.
  bodyOrderDirty = true;
  if (rb.hasMoveTarget_ || rb.hasRotationTarget_) targeted.push_back(&rb);  // set while it was not simulated

  // Take over the colliders of this object and of descendants that have no body of their own.
  std::vector<Collider*> mine;
  std::vector<SceneObject*> stack{&rb.object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // A descendant with its own RigidBody ends the walk on that branch, so nothing below it is
    // taken over.
    if (o != &rb.object() && o->getComponent<RigidBody>()) continue;
    for (auto& comp : o->components())
      if (auto* c = componentCast<Collider>(comp.get()))
        if (!c->destroyed() && c->fixture_ && c->body_ != &rb) mine.push_back(c);
    for (Transform* child : o->transform().children()) stack.push_back(&child->object());
  }
  // Enabling again repeats the nearestBody search, which finds this body now that body_ is set. A
  // collider that was static loses its private body on the way.
  for (Collider* c : mine) {
    disableCollider(*c);
    enableCollider(*c);
  }
  // Attached colliders have already triggered this; the call is for a body that took none and
  // still needs mass_ applied.
  rb.applyMassData();
  // Joints on this object that found no body before can be made now.
  for (auto& comp : rb.object().components())
    if (auto* j = componentCast<Joint>(comp.get()))
      if (!j->joint_ && std::find(joints.begin(), joints.end(), j) != joints.end()) j->pending_ = true;
}

// With reattachColliders the fixtures are made again after body_ is null, so nearestBody skips
// this body and they join an ancestor's body or become static.
void PhysicsSystem::Impl::disableBody(RigidBody& rb, bool reattachColliders) {
  assertNotStepping();
  if (!rb.body_) return;
  // A copy, because disableCollider removes each entry from rb.colliders_.
  std::vector<Collider*> attached = rb.colliders_;
  for (Collider* c : attached) disableCollider(*c);
  // Joints on this body go with it; they wait to be made again (SayGoodbye marks them).
  b2Body* body = rb.body_;
  // Read before the body is destroyed, so that motion carries on if the component is enabled
  // again.
  rb.pendingVelocity_ = fromB2(body->GetLinearVelocity());
  rb.pendingAngularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
  world->DestroyBody(body);
  rb.body_ = nullptr;
  // A body with either target is listed exactly once, so one erase is enough. The flags must be
  // tested before the next line clears them.
  if (rb.hasMoveTarget_ || rb.hasRotationTarget_) targeted.erase(std::find(targeted.begin(), targeted.end(), &rb));
  rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
  bodies.erase(std::find(bodies.begin(), bodies.end(), &rb));
  if (reattachColliders)
    for (Collider* c : attached)
      if (!c->destroyed() && c->isActiveAndEnabled()) enableCollider(*c);
}

// Clearing system_ at the end makes the second call harmless when the destructor follows
// onDestroy.
void PhysicsSystem::Impl::forgetBody(RigidBody& rb) {
  disableBody(rb, true);
  bodyHandles.remove(rb.handle_);
  rb.handle_ = 0;
  rb.system_ = nullptr;
}


// The search starts at the collider's own object and skips bodies that are not simulated. With an
// inactive body on the parent and an active one on the grandparent, the grandparent's is returned;
// null means the collider is static.
RigidBody* PhysicsSystem::Impl::nearestBody(const Collider& c) const {
  for (SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* rb = componentCast<RigidBody>(comp.get()))
        if (!rb->destroyed() && rb->body_) return rb;
  return nullptr;
}

// Compares the path recorded by enableCollider with the present one. For a collider on a body, a
// changed local pose on the path counts too; for a static one only the path does, since beforeStep
// follows its pose separately. If the path became shorter, t is null at some link and the
// comparison fails before t is read.
bool PhysicsSystem::Impl::chainMatches(Collider& c) {
  const Transform* t = &c.transform();
  for (Collider::Link& l : c.chain_) {
    if (t != l.transform) return false;
    // A write that left the values as they were does not move the shape.
    if (c.body_ && t->ownPoseVersion() != l.version) {
      if (t->localPosition() != l.position || t->localRotation() != l.rotation || t->localScale() != l.scale)
        return false;
      // Remembering the version lets the next check stop at the number instead of comparing values
      // again.
      l.version = t->ownPoseVersion();
    }
    t = t->parent();
  }
  // The path must also end in the right place: at the body's object, or past the root for a static
  // collider.
  return c.body_ ? t == &c.body_->transform() : t == nullptr;
}

// Gives the matrix that turns collider space into body space. A static collider needs scale only,
// because its own body carries position and angle. Otherwise the local matrices below the body are
// multiplied up and the body's world scale is applied last: a child at (1, 0) with scale 0.5 under
// a body of scale 2 ends up at (2, 0) with scale 1. False means the body is not an ancestor.
bool PhysicsSystem::Impl::colliderPlacement(Collider& c, RigidBody* body, Affine2& out) const {
  if (!body) {
    Vec3 s = c.transform().lossyScale();
    out = Affine2::scale(s.x, s.y);
    return true;
  }
  Affine2 m;
  SceneObject* o = &c.object();
  while (o != &body->object()) {
    if (!o) return false;
    m = Affine2::local(o->transform()) * m;
    o = o->parent();
  }
  Vec3 s = body->transform().lossyScale();
  out = Affine2::scale(s.x, s.y) * m;
  return true;
}

// All checks that can fail come before any Box2D object is created, so an early return leaves
// nothing to undo. Such a collider is in none of the lists and stays out until it is enabled
// again.
void PhysicsSystem::Impl::enableCollider(Collider& c) {
  assertNotStepping();
  if (c.fixture_) return;
  ensureWorld();
  handle(c);
  RigidBody* rb = nearestBody(c);
  Affine2 a;
  if (!colliderPlacement(c, rb, a)) return;
  for (float v : a.m)
    if (!std::isfinite(v)) {
      Log::warning(c.object().path() + ": collider has a non-finite scale or offset; not simulated");
      return;
    }
  // CreateFixture clones the shape it is given, so these locals need not outlive the call.
  b2PolygonShape polygon;
  b2CircleShape circle;
  const b2Shape* shape = c.makeShape(a.m, polygon, circle);
  if (!shape) {
    Log::warning(c.object().path() + ": collider shape is degenerate; not simulated");
    return;
  }
  b2Body* target;
  if (rb) {
    target = rb->body_;
  } else {
    Vec3 p = c.transform().position();
    float angle = c.transform().rotation();
    if (!isFinite(Vec2{p.x, p.y}) || !std::isfinite(angle)) {
      Log::warning(c.object().path() + ": static collider at a non-finite pose; not simulated");
      return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = angle * kDegToRad;
    c.staticBody_ = world->CreateBody(&def);
    c.syncedVersion_ = c.transform().poseVersion();
    target = c.staticBody_;
  }
  b2FixtureDef fd;
  fd.shape = shape;
  // Density 1 makes Box2D's mass equal the shape's area, which applyMassData then scales to the
  // body's mass.
  fd.density = 1.0f;
  fd.friction = c.friction_;
  fd.restitution = c.bounciness_;
  fd.isSensor = c.isTrigger_;
  fd.userData.pointer = c.handle_;
  c.layer_ = c.object().layer();
  c.listeners_.reserve(4);  // filled at its first contact, which should not reach the heap
  // beforeStep compares a fresh placement with this copy and rebuilds the fixture only if they
  // differ, so moving the body alone costs no rebuild.
  std::copy(std::begin(a.m), std::end(a.m), c.shapeKey_);
  c.body_ = rb;
  // Kept from the moment of enabling, because disableCollider must know whether offBody lists this
  // collider even if it was re-parented since.
  c.onBodyObject_ = rb && &rb->object() == &c.object();
  c.fixture_ = target->CreateFixture(&fd);
  c.chain_.clear();
  if (!c.onBodyObject_)
    for (const Transform* t = &c.transform(); t && !(rb && t == &rb->transform()); t = t->parent())
      c.chain_.push_back({t, t->ownPoseVersion(), t->localPosition(), t->localScale(), t->localRotation()});
  colliders.push_back(&c);
  if (!c.onBodyObject_) offBody.push_back(&c);
  if (rb) {
    rb->colliders_.push_back(&c);
    // Creating a fixture makes Box2D recompute the mass from the shapes, so the component's own
    // mass has to be put back.
    rb->applyMassData();
  }
  listenersMayChange();  // its body, and so the body object's listeners, may be new
}

void PhysicsSystem::Impl::disableCollider(Collider& c) {
  assertNotStepping();
  if (!c.fixture_) return;
  b2Fixture* f = c.fixture_;
  // Cleared first: destroying the fixture ends its contacts, and Box2D reports that to this
  // system's listener during the call.
  c.fixture_ = nullptr;
  f->GetBody()->DestroyFixture(f);
  if (c.staticBody_) {
    world->DestroyBody(c.staticBody_);
    c.staticBody_ = nullptr;
  }
  if (RigidBody* rb = c.body_) {
    rb->colliders_.erase(std::find(rb->colliders_.begin(), rb->colliders_.end(), &c));
    if (rb->body_) rb->applyMassData();
  }
  c.body_ = nullptr;
  colliders.erase(std::find(colliders.begin(), colliders.end(), &c));
  if (!c.onBodyObject_) offBody.erase(std::find(offBody.begin(), offBody.end(), &c));
  listenersMayChange();
}

// The new fixture gets its body, placement and material from the present state, so this serves for
// moves, rescaling and re-parenting alike. A collider that is not simulated is left alone.
void PhysicsSystem::Impl::rebuildCollider(Collider& c) {
  if (!c.fixture_) return;
  disableCollider(c);
  enableCollider(c);
}

void PhysicsSystem::Impl::forgetCollider(Collider& c) {
  disableCollider(c);
  // Pairs are matched by handle, so they must go before the handle is cleared below.
  if (!ignoredPairs.empty())
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
      it = it->first == c.handle_ || it->second == c.handle_ ? ignoredPairs.erase(it) : std::next(it);
  colliderHandles.remove(c.handle_);
  c.handle_ = 0;
  c.system_ = nullptr;
  listenersMayChange();  // contacts may still name it
}

void PhysicsSystem::Impl::refilter(Collider& c) {
  assertNotStepping();
  if (!c.fixture_) return;
  // Box2D only marks the pairs here; they go through the filter again in the next step.
  c.fixture_->Refilter();
  // A sleeping body would not notice a pair that may now collide.
  c.fixture_->GetBody()->SetAwake(true);
}


// Only queues the joint. The next beforeStep makes it, so it does not matter whether the joint or
// its bodies are enabled first.
void PhysicsSystem::Impl::enableJoint(Joint& j) {
  handle(j);
  if (std::find(joints.begin(), joints.end(), &j) == joints.end()) joints.push_back(&j);
  j.pending_ = !j.joint_;
}

// The component stays in the joints list, so setting pending_ is enough to have it made again;
// disableJoint takes it off the list as well.
void PhysicsSystem::Impl::destroyJointNow(Joint& j) {
  assertNotStepping();
  if (!j.joint_) return;
  b2Joint* joint = j.joint_;
  j.joint_ = nullptr;
  world->DestroyJoint(joint);
}

void PhysicsSystem::Impl::disableJoint(Joint& j) {
  destroyJointNow(j);
  j.pending_ = false;
  auto it = std::find(joints.begin(), joints.end(), &j);
  if (it != joints.end()) joints.erase(it);
}

void PhysicsSystem::Impl::forgetJoint(Joint& j) {
  disableJoint(j);
  jointHandles.remove(j.handle_);
  j.handle_ = 0;
  j.system_ = nullptr;
}

// Clearing pending_ first means a setup error is warned about once and not at each step. Only a
// body that is not simulated yet sets it again for another try.
void PhysicsSystem::Impl::tryCreateJoint(Joint& j) {
  assertNotStepping();
  j.pending_ = false;
  RigidBody* a = j.body();
  if (!a) {
    Log::warning(j.object().path() + ": joint needs a RigidBody on its own object");
    return;
  }
  RigidBody* b = j.connectedBody();
  if (b) j.hadConnected_ = true;
  else if (j.hadConnected_) return;  // its body was destroyed: out of the world until it gets another
  if (!a->body_ || (b && !b->body_)) {
    j.pending_ = true;  // a body is inactive; the joint is made when both exist
    return;
  }
  if (b == a) {
    Log::warning(j.object().path() + ": joint is connected to its own body");
    return;
  }
  b2Body* ba = a->body_;
  b2Body* bb = b ? b->body_ : ground;
  Vec3 sa = a->transform().lossyScale();
  // Box2D bodies have no scale, so it is worked into the anchor: (1, 0) on an object of scale 2
  // becomes (2, 0).
  Vec2 localA{j.anchor_.x * sa.x, j.anchor_.y * sa.y};
  b2Vec2 worldAnchor = ba->GetWorldPoint(toB2(localA));
  Vec2 localB;
  if (j.autoConfigure_) {
    // The connected anchor is taken from where the first anchor is now. The stored one is in the
    // object's own unscaled space, while localB is in Box2D's scaled body space: at scale 2, (1,
    // 0) and (2, 0) are the same point.
    j.connectedAnchor_ = b ? b->transform().inverseTransformPoint(fromB2(worldAnchor)) : fromB2(worldAnchor);
    localB = fromB2(bb->GetLocalPoint(worldAnchor));
  } else if (b) {
    Vec3 sb = b->transform().lossyScale();
    localB = {j.connectedAnchor_.x * sb.x, j.connectedAnchor_.y * sb.y};
  } else {
    localB = j.connectedAnchor_;
  }
  if (!isFinite(localA) || !isFinite(localB)) {
    Log::warning(j.object().path() + ": joint anchors are not finite; joint not made");
    return;
  }
  // The angle between the bodies now, in Box2D's order of B minus A: A at 0.5 and B at 2.0 radians
  // give 1.5.
  float reference = bb->GetAngle() - ba->GetAngle();
  j.joint_ = j.create(ba, bb, localA, localB, reference);
  // applyMassData finds the component again through this handle.
  j.joint_->GetUserData().pointer = j.handle_;
  j.builtBodyA_ = a;
}

}  // namespace tb
