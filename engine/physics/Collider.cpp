/*
 * Keeps a collider's settings in step with its Box2D fixture and answers queries from that
 * fixture. Enabling, disabling and destruction go to the physics system; setters validate, store,
 * then patch the fixture in place or have it rebuilt. Queries have a fallback for when there is no
 * fixture.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

Collider::~Collider() {
  if (system_) system_->impl_->forgetCollider(*this);
}

void Collider::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(*this)) s->impl_->enableCollider(*this);
}

void Collider::onDisable() {
  if (system_) system_->impl_->disableCollider(*this);
}

void Collider::onDestroy() {
  if (system_) system_->impl_->forgetCollider(*this);
}

// Returns true when the value must be dropped, so a setter returns early and keeps its old value.
bool Collider::refuse(bool ok, const char* what) const {
  if (!ok) Log::warning(object().path() + ": collider " + what + " refused a non-finite or out-of-range value");
  return !ok;
}

void Collider::shapeChanged() {
  // If neither branch applies, the new values are only stored and wait for the next time a shape
  // is made.
  if (fixture_) system_->impl_->rebuildCollider(*this);
  else if (system_ && isActiveAndEnabled()) system_->impl_->enableCollider(*this);  // it was degenerate before
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setOffset(Vec2 local) {
  if (refuse(std::isfinite(local.x) && std::isfinite(local.y), "setOffset")) return;
  offset_ = local;
  shapeChanged();
}

void Collider::setFriction(float friction) {
  if (refuse(std::isfinite(friction) && friction >= 0, "setFriction")) return;
  friction_ = friction;
  if (fixture_) fixture_->SetFriction(friction);
}

void Collider::setBounciness(float bounciness) {
  if (refuse(std::isfinite(bounciness) && bounciness >= 0 && bounciness <= 1, "setBounciness")) return;
  bounciness_ = bounciness;
  if (fixture_) fixture_->SetRestitution(bounciness);
}

Bounds Collider::bounds() const {
  if (!fixture_) {
    Vec2 p = transform().position().xy();
    return {p, p};
  }
  // Polygon and circle shapes have a single child, hence index 0.
  b2AABB box;
  fixture_->GetShape()->ComputeAABB(&box, fixture_->GetBody()->GetTransform(), 0);
  return {fromB2(box.lowerBound), fromB2(box.upperBound)};
}

bool Collider::overlapPoint(Vec2 p) const {
  return fixture_ && std::isfinite(p.x) && std::isfinite(p.y) && fixture_->TestPoint(toB2(p));
}

bool Collider::isTouching(const Collider& other) const {
  if (!fixture_ || !other.fixture_) return false;
  // The list covers every fixture of the body, and Box2D makes a contact once the enlarged
  // bounding boxes overlap. So both the touching flag and the exact fixture pair are tested, in
  // either order.
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    if ((c->GetFixtureA() == fixture_ && c->GetFixtureB() == other.fixture_) ||
        (c->GetFixtureB() == fixture_ && c->GetFixtureA() == other.fixture_))
      return true;
  }
  return false;
}

}  // namespace tb
