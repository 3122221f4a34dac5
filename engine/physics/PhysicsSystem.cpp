#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}
}  // namespace

Affine2 Affine2::local(const Transform& t) {
  float r = t.localRotation() * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  Vec3 s = t.localScale(), p = t.localPosition();
  return {{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y}};
}

Affine2 Affine2::operator*(const Affine2& o) const {
  const float* a = m;
  const float* b = o.m;
  return {{a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
           a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]}};
}

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem(Runtime& runtime)
    : impl_(std::make_unique<Impl>(*this, runtime)), lastDt_(Time::fixedDelta) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::of(const Component& component) {
  return component.object().runtime().system<PhysicsSystem>();
}

void PhysicsSystem::fixedStep(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  Impl& s = *impl_;
  s.ensureWorld();
  s.dt = dt;
  lastDt_ = dt;
  s.beforeStep();
  if (timeSteps_) {
    const auto begin = std::chrono::steady_clock::now();
    s.world->Step(dt, kVelocityIterations, kPositionIterations);
    steppedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  } else {
    s.world->Step(dt, kVelocityIterations, kPositionIterations);
  }
  ++steps_;
  s.afterStep();
  s.checkBreaks();
  s.dispatch();
}

void PhysicsSystem::sceneUnloaded() {
  impl_->rebuildWorld();
  impl_->loadContentMatrix();
  resetCollisionMatrix();
}

void PhysicsSystem::sceneLoaded() {
  if (!impl_->contentMatrixLoaded) {
    impl_->loadContentMatrix();
    if (impl_->contentMatrixLoaded) resetCollisionMatrix();
  }
}

Vec2 PhysicsSystem::gravity() const { return fromB2(impl_->gravity); }

void PhysicsSystem::setGravity(Vec2 g) {
  if (!isFinite(g)) {
    Log::warning("Physics: refused a non-finite gravity");
    return;
  }
  impl_->gravity = toB2(g);
  if (impl_->world) impl_->world->SetGravity(impl_->gravity);
  for (RigidBody* b : impl_->bodies) b->body_->SetAwake(true);
}

bool PhysicsSystem::layersCollide(int a, int b) const {
  impl_->loadContentMatrix();
  return impl_->matrix.collide(a, b);
}

const CollisionMatrix& PhysicsSystem::collisionMatrix() const {
  impl_->loadContentMatrix();
  return impl_->matrix;
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!CollisionMatrix::valid(a) || !CollisionMatrix::valid(b)) {
    Log::warning("Physics: ignoreLayerCollision with a layer outside 0..31 (" + std::to_string(a) + ", " +
                 std::to_string(b) + ")");
    return;
  }
  Impl& s = *impl_;
  s.loadContentMatrix();
  if (s.matrix.collide(a, b) == !ignore) return;
  s.matrix.set(a, b, !ignore);
  for (Collider* c : s.colliders)
    if (c->layer_ == a || c->layer_ == b) s.refilter(*c);
}

void PhysicsSystem::resetCollisionMatrix() {
  Impl& s = *impl_;
  s.loadContentMatrix();
  if (s.matrix == s.contentMatrix) return;
  s.matrix = s.contentMatrix;
  for (Collider* c : s.colliders) s.refilter(*c);
}

void PhysicsSystem::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  Impl& s = *impl_;
  auto k = Impl::key(s.handle(a), s.handle(b));
  std::pair<uint64_t, uint64_t> p{k.lo, k.hi};
  bool changed = ignore ? s.ignoredPairs.insert(p).second : s.ignoredPairs.erase(p) > 0;
  if (!changed) return;
  if (a.fixture_) s.refilter(a);
  if (b.fixture_) s.refilter(b);
}

bool PhysicsSystem::isIgnoringCollision(const Collider& a, const Collider& b) const {
  if (!a.handle_ || !b.handle_) return false;
  auto k = Impl::key(a.handle_, b.handle_);
  return impl_->ignoredPairs.count({k.lo, k.hi}) > 0;
}

b2World& PhysicsSystem::world() { return impl_->ensureWorld(); }

size_t PhysicsSystem::contactRecordCount() const { return impl_->records.size(); }

void PhysicsSystem::collectDebugDrawing(DebugDrawing& out) const {
  if (!debugDraw_ || !impl_->world) return;
  const Color green{0.3f, 0.9f, 0.4f, 1}, grey{0.6f, 0.6f, 0.6f, 1}, blue{0.4f, 0.6f, 1, 1};
  const Color yellow{1, 0.9f, 0.2f, 1}, red{1, 0.3f, 0.3f, 1}, sleepy{0.5f, 0.7f, 0.5f, 1};
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) {
    const b2Transform& xf = b->GetTransform();
    Color base = b->GetType() == b2_staticBody      ? grey
                 : b->GetType() == b2_kinematicBody ? blue
                 : b->IsAwake()                     ? green
                                                    : sleepy;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      Color c = f->IsSensor() ? yellow : base;
      if (f->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<b2CircleShape*>(f->GetShape());
        out.circles.push_back({fromB2(b2Mul(xf, circle->m_p)), circle->m_radius, b->GetAngle() * kRadToDeg, c});
      } else if (f->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
          b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
          b2Vec2 q = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
          out.lines.push_back({fromB2(p), fromB2(q), c});
        }
      }
    }
  }
  for (b2Joint* j = impl_->world->GetJointList(); j; j = j->GetNext()) {
    Vec2 a = fromB2(j->GetAnchorA()), b = fromB2(j->GetAnchorB());
    Vec2 ca = fromB2(j->GetBodyA()->GetPosition()), cb = fromB2(j->GetBodyB()->GetPosition());
    out.lines.push_back({ca, a, red});
    out.lines.push_back({a, b, red});
    out.lines.push_back({cb, b, red});
  }
}

// ---- Impl: world and matrix ----

PhysicsSystem::Impl::Impl(PhysicsSystem& s, Runtime& r) : self(s), runtime(r) {
  const char* names[] = {"RigidBody", "BoxCollider", "CircleCollider", "FixedJoint", "HingeJoint"};
  for (size_t i = 0; i < std::size(names); ++i) silentTypes[i] = ComponentRegistry::instance().find(names[i]);
}

PhysicsSystem::Impl::~Impl() {
  // Components outlive the system when the runtime tears down in that order: cut them loose.
  bodyHandles.forEach([](RigidBody* b) {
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
  world.reset();
}

b2World& PhysicsSystem::Impl::ensureWorld() {
  if (!world) {
    world = std::make_unique<b2World>(gravity);
    world->SetContactListener(this);
    world->SetContactFilter(this);
    world->SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world->CreateBody(&def);
    loadContentMatrix();
  }
  return *world;
}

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

void PhysicsSystem::Impl::rebuildWorld() {
  if (!world) return;
  struct SavedBody {
    RigidBody* body;
    b2Vec2 v;
    float w;
    bool awake;
  };
  std::vector<SavedBody> saved;
  std::vector<Collider*> liveColliders = colliders;
  for (RigidBody* b : bodies) saved.push_back({b, b->body_->GetLinearVelocity(), b->body_->GetAngularVelocity(), b->body_->IsAwake()});
  for (Collider* c : liveColliders) disableCollider(*c);
  for (auto& s : saved) disableBody(*s.body, false);
  for (Joint* j : joints) j->joint_ = nullptr;
  records.clear();
  recordIndex.clear();
  world.reset();
  ground = nullptr;
  ensureWorld();
  for (auto& s : saved) {
    s.body->pendingVelocity_ = fromB2(s.v);
    s.body->pendingAngularVelocity_ = s.w * kRadToDeg;
    enableBody(*s.body);
  }
  for (Collider* c : liveColliders)
    if (!c->fixture_ && c->isActiveAndEnabled()) enableCollider(*c);
  for (Joint* j : joints) j->pending_ = true;
  // Ignore pairs of colliders that are gone can never match again; drop them.
  for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
    it = colliderHandles.get(it->first) && colliderHandles.get(it->second) ? std::next(it) : ignoredPairs.erase(it);
}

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

// ---- Impl: bodies ----

void PhysicsSystem::Impl::enableBody(RigidBody& rb) {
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
  rb.pendingVelocity_ = {};
  rb.pendingAngularVelocity_ = 0;
  rb.syncedVersion_ = t.poseVersion();
  rb.depth_ = depthOf(t);
  bodies.push_back(&rb);
  bodyOrderDirty = true;

  // Take over the colliders of this object and of descendants that have no body of their own.
  std::vector<Collider*> mine;
  std::vector<SceneObject*> stack{&rb.object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o != &rb.object() && o->getComponent<RigidBody>()) continue;
    for (auto& comp : o->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()))
        if (!c->destroyed() && c->fixture_ && c->body_ != &rb) mine.push_back(c);
    for (Transform* child : o->transform().children()) stack.push_back(&child->object());
  }
  for (Collider* c : mine) {
    disableCollider(*c);
    enableCollider(*c);
  }
  rb.applyMassData();
  // Joints on this object that found no body before can be made now.
  for (auto& comp : rb.object().components())
    if (auto* j = dynamic_cast<Joint*>(comp.get()))
      if (!j->joint_ && std::find(joints.begin(), joints.end(), j) != joints.end()) j->pending_ = true;
}

void PhysicsSystem::Impl::disableBody(RigidBody& rb, bool reattachColliders) {
  if (!rb.body_) return;
  std::vector<Collider*> attached = rb.colliders_;
  for (Collider* c : attached) disableCollider(*c);
  // Joints on this body go with it; they wait to be made again (SayGoodbye marks them).
  b2Body* body = rb.body_;
  rb.pendingVelocity_ = fromB2(body->GetLinearVelocity());
  rb.pendingAngularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
  world->DestroyBody(body);
  rb.body_ = nullptr;
  rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
  bodies.erase(std::find(bodies.begin(), bodies.end(), &rb));
  if (reattachColliders)
    for (Collider* c : attached)
      if (!c->destroyed() && c->isActiveAndEnabled()) enableCollider(*c);
}

void PhysicsSystem::Impl::forgetBody(RigidBody& rb) {
  disableBody(rb, true);
  bodyHandles.remove(rb.handle_);
  rb.handle_ = 0;
  rb.system_ = nullptr;
}

// ---- Impl: colliders ----

RigidBody* PhysicsSystem::Impl::nearestBody(const Collider& c) const {
  for (SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
        if (!rb->destroyed() && rb->body_) return rb;
  return nullptr;
}

bool PhysicsSystem::Impl::chainMatches(const Collider& c) {
  const Transform* t = &c.transform();
  for (const Collider::Link& l : c.chain_) {
    if (t != l.transform) return false;
    if (c.body_ && (t->localPosition() != l.position || t->localRotation() != l.rotation || t->localScale() != l.scale))
      return false;
    t = t->parent();
  }
  return c.body_ ? t == &c.body_->transform() : t == nullptr;
}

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

void PhysicsSystem::Impl::enableCollider(Collider& c) {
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
  fd.density = 1.0f;
  fd.friction = c.friction_;
  fd.restitution = c.bounciness_;
  fd.isSensor = c.isTrigger_;
  fd.userData.pointer = c.handle_;
  c.layer_ = c.object().layer();
  std::copy(std::begin(a.m), std::end(a.m), c.shapeKey_);
  c.body_ = rb;
  c.onBodyObject_ = rb && &rb->object() == &c.object();
  c.fixture_ = target->CreateFixture(&fd);
  c.chain_.clear();
  if (!c.onBodyObject_)
    for (const Transform* t = &c.transform(); t && !(rb && t == &rb->transform()); t = t->parent())
      c.chain_.push_back({t, t->localPosition(), t->localScale(), t->localRotation()});
  colliders.push_back(&c);
  if (rb) {
    rb->colliders_.push_back(&c);
    rb->applyMassData();
  }
}

void PhysicsSystem::Impl::disableCollider(Collider& c) {
  if (!c.fixture_) return;
  b2Fixture* f = c.fixture_;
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
}

void PhysicsSystem::Impl::rebuildCollider(Collider& c) {
  if (!c.fixture_) return;
  disableCollider(c);
  enableCollider(c);
}

void PhysicsSystem::Impl::forgetCollider(Collider& c) {
  disableCollider(c);
  if (!ignoredPairs.empty())
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
      it = it->first == c.handle_ || it->second == c.handle_ ? ignoredPairs.erase(it) : std::next(it);
  colliderHandles.remove(c.handle_);
  c.handle_ = 0;
  c.system_ = nullptr;
}

void PhysicsSystem::Impl::refilter(Collider& c) {
  if (!c.fixture_) return;
  c.fixture_->Refilter();
  // A sleeping body would not notice a pair that may now collide.
  c.fixture_->GetBody()->SetAwake(true);
}

// ---- Impl: joints ----

void PhysicsSystem::Impl::enableJoint(Joint& j) {
  handle(j);
  if (std::find(joints.begin(), joints.end(), &j) == joints.end()) joints.push_back(&j);
  j.pending_ = !j.joint_;
}

void PhysicsSystem::Impl::destroyJointNow(Joint& j) {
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

void PhysicsSystem::Impl::tryCreateJoint(Joint& j) {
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
  Vec2 localA{j.anchor_.x * sa.x, j.anchor_.y * sa.y};
  b2Vec2 worldAnchor = ba->GetWorldPoint(toB2(localA));
  Vec2 localB;
  if (j.autoConfigure_) {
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
  float reference = bb->GetAngle() - ba->GetAngle();
  j.joint_ = j.create(ba, bb, localA, localB, reference);
  j.joint_->GetUserData().pointer = j.handle_;
  j.builtBodyA_ = a;
}

// ---- Impl: the step ----

void PhysicsSystem::Impl::beforeStep() {
  // Layer changes made since the last step.
  for (Collider* c : colliders) {
    int layer = c->object().layer();
    if (layer != c->layer_) {
      c->layer_ = layer;
      refilter(*c);
    }
  }
  // Colliders away from their body's object: re-parented, moved or rescaled.
  std::vector<Collider*> stale;
  for (Collider* c : colliders) {
    if (c->onBodyObject_) continue;
    if (!chainMatches(*c)) {
      stale.push_back(c);
      continue;
    }
    if (c->body_) continue;
    uint64_t v = c->transform().poseVersion();
    if (v == c->syncedVersion_) continue;
    c->syncedVersion_ = v;
    Vec3 p = c->transform().position();
    float angle = c->transform().rotation();
    if (isFinite(Vec2{p.x, p.y}) && std::isfinite(angle)) c->staticBody_->SetTransform({p.x, p.y}, angle * kDegToRad);
    Affine2 a;
    if (colliderPlacement(*c, nullptr, a) && !std::equal(std::begin(a.m), std::end(a.m), c->shapeKey_)) stale.push_back(c);
  }
  for (Collider* c : stale) rebuildCollider(*c);

  // Objects moved by the game since the last step teleport their bodies.
  bool reorder = bodyOrderDirty;
  std::vector<Collider*> rescaled;
  for (RigidBody* rb : bodies) {
    Transform& t = rb->transform();
    int d = depthOf(t);
    if (d != rb->depth_) {
      rb->depth_ = d;
      reorder = true;
    }
    if (t.poseVersion() != rb->syncedVersion_) rb->pullPoseFromTransform();
    if (!rb->shapeCheck_) continue;
    rb->shapeCheck_ = false;
    for (Collider* c : rb->colliders_) {
      Affine2 a;
      if (colliderPlacement(*c, rb, a) && !std::equal(std::begin(a.m), std::end(a.m), c->shapeKey_)) rescaled.push_back(c);
    }
  }
  for (Collider* c : rescaled) rebuildCollider(*c);
  if (reorder) {
    std::stable_sort(bodies.begin(), bodies.end(), [](RigidBody* x, RigidBody* y) { return x->depth_ < y->depth_; });
    bodyOrderDirty = false;
  }

  // Move targets become velocities for this one step.
  for (RigidBody* rb : bodies) {
    b2Body* b = rb->body_;
    if (rb->hasMoveTarget_) {
      rb->hasMoveTarget_ = false;
      rb->savedVelocity_ = fromB2(b->GetLinearVelocity());
      rb->restoreVelocity_ = true;
      // Drag and gravity would stop the body short of its target.
      b->SetLinearDamping(0);
      b->SetGravityScale(0);
      b->SetLinearVelocity(toB2((rb->moveTarget_ - fromB2(b->GetPosition())) / dt));
    }
    if (rb->hasRotationTarget_) {
      rb->hasRotationTarget_ = false;
      rb->savedAngularVelocity_ = b->GetAngularVelocity();
      rb->restoreAngular_ = true;
      b->SetAngularDamping(0);
      b->SetAngularVelocity((rb->rotationTarget_ * kDegToRad - b->GetAngle()) / dt);
    }
  }

  // Joints waiting for their bodies, or changed since the last step.
  if (!joints.empty()) {
    std::vector<Joint*> waiting;
    for (Joint* j : joints)
      if (j->pending_) waiting.push_back(j);
    for (Joint* j : waiting) tryCreateJoint(*j);
  }
}

void PhysicsSystem::Impl::afterStep() {
  for (RigidBody* rb : bodies) {
    b2Body* b = rb->body_;
    if (rb->restoreVelocity_) {
      rb->restoreVelocity_ = false;
      b->SetLinearVelocity(toB2(rb->savedVelocity_));
      b->SetLinearDamping(rb->linearDrag_);
      b->SetGravityScale(rb->gravityScale_);
    }
    if (rb->restoreAngular_) {
      rb->restoreAngular_ = false;
      b->SetAngularVelocity(rb->savedAngularVelocity_);
      b->SetAngularDamping(rb->angularDrag_);
    }
    // Parents come first, so a child body writes its world pose after its parent moved it.
    Transform& t = rb->transform();
    if (!(b->IsAwake() && b->GetType() != b2_staticBody) && t.poseVersion() == rb->syncedVersion_) continue;
    Transform* parent = t.parent();
    if (!parent) {
      rb->pushPoseToTransform();
      continue;
    }
    // Limbs share a parent; its frame is fixed for the rest of this pass, so work it out once.
    if (parent != frameOf) {
      frameOf = parent;
      Affine2 m;
      frameRotation = 0;
      for (const Transform* q = parent; q; q = q->parent()) {
        m = Affine2::local(*q) * m;
        frameRotation += q->localRotation();
      }
      float det = m.m[0] * m.m[3] - m.m[1] * m.m[2];
      frameSingular = std::fabs(det) < 1e-12f;
      if (!frameSingular) {
        float id = 1.0f / det;
        frameInverse = {{m.m[3] * id, -m.m[1] * id, -m.m[2] * id, m.m[0] * id,
                         (m.m[2] * m.m[5] - m.m[3] * m.m[4]) * id, (m.m[1] * m.m[4] - m.m[0] * m.m[5]) * id}};
      }
    }
    Vec2 local = frameSingular ? Vec2{} : frameInverse.apply(fromB2(b->GetPosition()));
    t.setLocalPosition({local.x, local.y, t.localPosition().z});
    t.setLocalRotation(b->GetAngle() * kRadToDeg - frameRotation);
    rb->syncedVersion_ = t.poseVersion();
  }
  frameOf = nullptr;
}

void PhysicsSystem::Impl::checkBreaks() {
  if (joints.empty()) return;
  float invDt = 1.0f / dt;
  std::vector<Joint*> broken;
  for (Joint* j : joints)
    if (j->joint_ && std::isfinite(j->breakForce_) && j->joint_->GetReactionForce(invDt).Length() > j->breakForce_)
      broken.push_back(j);
  for (Joint* j : broken) {
    j->broken_ = true;
    disableJoint(*j);
    runtime.destroy(j);
  }
}

// ---- Impl: contacts ----

void PhysicsSystem::Impl::BeginContact(b2Contact* contact) {
  uint64_t a = contact->GetFixtureA()->GetUserData().pointer;
  uint64_t b = contact->GetFixtureB()->GetUserData().pointer;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  PairKey k = key(a, b);
  auto it = recordIndex.find(k);
  Record* r;
  if (it != recordIndex.end()) {
    // Ended and began again before anyone heard: the contact simply goes on.
    r = &records[it->second];
    r->ended = false;
    if (r->trigger != trigger) r->isNew = true;
  } else {
    recordIndex.emplace(k, records.size());
    r = &records.emplace_back();
  }
  r->a = a;
  r->b = b;
  r->contact = contact;
  r->trigger = trigger;
  r->relativeVelocity = fromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity() -
                               contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  r->count = 0;
  if (!trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    r->count = contact->GetManifold()->pointCount;
    r->normal = fromB2(wm.normal);
    for (int i = 0; i < r->count; ++i) r->points[i] = {fromB2(wm.points[i]), r->normal, wm.separations[i]};
  }
}

void PhysicsSystem::Impl::EndContact(b2Contact* contact) {
  uint64_t a = contact->GetFixtureA()->GetUserData().pointer;
  uint64_t b = contact->GetFixtureB()->GetUserData().pointer;
  auto it = recordIndex.find(key(a, b));
  if (it == recordIndex.end()) return;
  Record& r = records[it->second];
  if (r.contact != contact) return;
  r.contact = nullptr;
  r.ended = true;
}

bool PhysicsSystem::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  uint64_t ha = fa->GetUserData().pointer, hb = fb->GetUserData().pointer;
  Collider* a = colliderHandles.get(ha);
  Collider* b = colliderHandles.get(hb);
  if (!a || !b) return false;
  if (!matrix.collide(a->layer_, b->layer_)) return false;
  if (!ignoredPairs.empty()) {
    PairKey k = key(ha, hb);
    if (ignoredPairs.count({k.lo, k.hi})) return false;
  }
  return true;
}

void PhysicsSystem::Impl::SayGoodbye(b2Joint* joint) {
  if (Joint* j = jointHandles.get(joint->GetUserData().pointer)) {
    j->joint_ = nullptr;
    j->pending_ = true;
  }
}

void PhysicsSystem::Impl::SayGoodbye(b2Fixture* fixture) {
  // Only reached when a body goes with fixtures still on it, which disableBody avoids.
  if (Collider* c = colliderHandles.get(fixture->GetUserData().pointer)) {
    c->fixture_ = nullptr;
    if (c->body_) {
      auto& list = c->body_->colliders_;
      list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    c->body_ = nullptr;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
  }
}

void PhysicsSystem::Impl::dispatch() {
  events.clear();
  ended.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    EventKind kind = r.isNew ? (r.ended ? EventKind::EnterExit : EventKind::Enter)
                             : (r.ended ? EventKind::Exit : EventKind::Stay);
    if (!r.ended && !r.isNew && !r.trigger) {
      b2Contact* c = r.contact;
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      r.count = c->GetManifold()->pointCount;
      r.normal = fromB2(wm.normal);
      for (int p = 0; p < r.count; ++p) r.points[p] = {fromB2(wm.points[p]), r.normal, wm.separations[p]};
      r.relativeVelocity = fromB2(c->GetFixtureB()->GetBody()->GetLinearVelocity() -
                                  c->GetFixtureA()->GetBody()->GetLinearVelocity());
    }
    events.push_back({r, kind});
    r.isNew = false;
    if (r.ended) ended.push_back(i);
  }
  // Ended records leave by swapping with the last one, from the back, so no index goes stale.
  for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
    size_t i = *it;
    recordIndex.erase(key(records[i].a, records[i].b));
    if (i + 1 != records.size()) {
      records[i] = records.back();
      recordIndex[key(records[i].a, records[i].b)] = i;
    }
    records.pop_back();
  }

  // Handlers may change the world freely: they see a snapshot, and every target is re-checked.
  for (const Event& e : events) {
    const Record& r = e.data;
    Collision seen;
    seen.relativeVelocity = r.relativeVelocity;
    seen.normal = r.normal;
    seen.contactCount = r.count;
    for (int p = 0; p < r.count; ++p) seen.contacts[p] = r.points[p];
    deliver(r.a, r.b, e.kind, r.trigger, seen);
    seen.relativeVelocity = -r.relativeVelocity;
    seen.normal = -r.normal;
    for (int p = 0; p < r.count; ++p) seen.contacts[p].normal = -r.points[p].normal;
    deliver(r.b, r.a, e.kind, r.trigger, seen);
  }
}

void PhysicsSystem::Impl::deliver(uint64_t own, uint64_t other, EventKind kind, bool trigger, const Collision& seen) {
  Collider* me = colliderHandles.get(own);
  Collider* them = colliderHandles.get(other);
  if (!me || !them) return;
  if (kind != EventKind::Exit && !me->isActiveAndEnabled()) return;
  SceneObject* targets[2] = {&me->object(), nullptr};
  if (me->body_ && &me->body_->object() != &me->object()) targets[1] = &me->body_->object();
  Collision hit = seen;
  hit.collider = them;
  hit.body = them->body_;
  hit.ownCollider = me;
  hit.ownBody = me->body_;
  auto call = [&](EventKind k) {
    for (SceneObject* o : targets) {
      if (!o || !o->activeInHierarchy()) continue;
      const auto& comps = o->components();
      for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (isSilent(c->type()) || c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (trigger) {
          if (k == EventKind::Enter) c->onTriggerEnter(*them);
          else if (k == EventKind::Stay) c->onTriggerStay(*them);
          else c->onTriggerExit(*them);
        } else {
          if (k == EventKind::Enter) c->onCollisionEnter(hit);
          else if (k == EventKind::Stay) c->onCollisionStay(hit);
          else c->onCollisionExit(hit);
        }
        // The handler may have removed either side.
        if (!colliderHandles.get(own) || !colliderHandles.get(other)) return;
      }
    }
  };
  if (kind == EventKind::EnterExit) {
    call(EventKind::Enter);
    call(EventKind::Exit);
  } else {
    call(kind);
  }
}

}  // namespace tb
