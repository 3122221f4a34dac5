/*
 * Runs the fixed step around Box2D and holds the rules for which colliders may touch. Joints,
 * bodies and contacts live in the shared Impl, which applies pending changes before the step and
 * sends events after it. Layer rules sit in a working matrix that starts from the content's matrix
 * and can be reset to it; single pairs sit in a separate set of handles. A change to either has to
 * refilter the colliders concerned, or existing contacts would keep the old answer.
 */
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
}  // namespace

// Builds the 2D matrix column by column: x axis, y axis, then translation. With rotation 90, scale
// (2, 1) and position (5, 0) it is {0, 2, -1, 0, 5, 0}, which takes the point (1, 0) to (5, 2).
Affine2 Affine2::local(const Transform& t) {
  float r = t.localRotation() * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  Vec3 s = t.localScale(), p = t.localPosition();
  return {{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y}};
}

// The right operand applies first, so a parent's matrix goes on the left of its child's.
Affine2 Affine2::operator*(const Affine2& o) const {
  const float* a = m;
  const float* b = o.m;
  return {{a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
           a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]}};
}


PhysicsSystem::PhysicsSystem(Runtime& runtime)
    : impl_(std::make_unique<Impl>(*this, runtime)), lastDt_(Time::fixedDelta) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::of(const Component& component) {
  return component.object().runtime().system<PhysicsSystem>();
}

void PhysicsSystem::fixedStep(float dt) {
  // The negated test also stops NaN. Since lastDt_ is set only past this point, joints can divide
  // by it after a step.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  Impl& s = *impl_;
  s.ensureWorld();
  s.dt = dt;
  lastDt_ = dt;
  s.beforeStep();
  // Set only around Step, while Box2D has its world locked; beforeStep has to make its changes
  // ahead of this.
  s.stepping = true;
  if (timeSteps_) {
    const auto begin = std::chrono::steady_clock::now();
    s.world->Step(dt, kVelocityIterations, kPositionIterations);
    steppedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  } else {
    s.world->Step(dt, kVelocityIterations, kPositionIterations);
  }
  s.stepping = false;
  ++steps_;
  // Breaks are checked before dispatch, so handlers already see broken joints as gone. steps_ was
  // raised earlier, so stepCount() in a handler includes this step.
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
  // Tries again only if the content matrix could not be loaded before. Once it is loaded, a scene
  // load keeps the layer changes made at run time.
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
  // Kept outside the world too, so a value set before the world exists is not lost.
  impl_->gravity = toB2(g);
  if (impl_->world) impl_->world->SetGravity(impl_->gravity);
  // Box2D does not apply gravity to sleeping bodies, so a resting body would otherwise hang where
  // it is.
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
  // Nothing to do when the pair is already in the wanted state: ignoring a pair that does not
  // collide compares false with false and returns, which spares the refiltering below.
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
  // True only if the set really changed: insert reports a new entry, erase the number removed.
  bool changed = ignore ? s.ignoredPairs.insert(p).second : s.ignoredPairs.erase(p) > 0;
  if (!changed) return;
  // A collider without a fixture has no contacts to refilter; the set is consulted when its
  // contacts arise later.
  if (a.fixture_) s.refilter(a);
  if (b.fixture_) s.refilter(b);
}

bool PhysicsSystem::isIgnoringCollision(const Collider& a, const Collider& b) const {
  // A handle of 0 means none was given yet, and ignoreCollision gives both colliders one, so such
  // a collider is in no pair.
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
      // Triggers are yellow whatever their body's type or sleep state.
      Color c = f->IsSensor() ? yellow : base;
      if (f->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<b2CircleShape*>(f->GetShape());
        out.circles.push_back({fromB2(b2Mul(xf, circle->m_p)), circle->m_radius, b->GetAngle() * kRadToDeg, c});
      } else if (f->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
          b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
          // The modulo closes the outline: with 4 vertices, the last edge runs from 3 back to 0.
          b2Vec2 q = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
          out.lines.push_back({fromB2(p), fromB2(q), c});
        }
      }
    }
  }
  // Three lines per joint: each body's origin to its anchor, and anchor to anchor. The middle one
  // has no length while the anchors meet.
  for (b2Joint* j = impl_->world->GetJointList(); j; j = j->GetNext()) {
    Vec2 a = fromB2(j->GetAnchorA()), b = fromB2(j->GetAnchorB());
    Vec2 ca = fromB2(j->GetBodyA()->GetPosition()), cb = fromB2(j->GetBodyB()->GetPosition());
    out.lines.push_back({ca, a, red});
    out.lines.push_back({a, b, red});
    out.lines.push_back({cb, b, red});
  }
}

}  // namespace tb
