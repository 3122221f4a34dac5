// Contacts: recorded while Box2D steps, dispatched to the listeners after it.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystemImpl.h"
#include "engine/physics/RigidBody.h"

namespace tb {

void PhysicsSystem::Impl::BeginContact(b2Contact* contact) {
  uint64_t a = contact->GetFixtureA()->GetUserData().pointer;
  uint64_t b = contact->GetFixtureB()->GetUserData().pointer;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  PairKey k = key(a, b);
  const uint32_t at = recordIndex.find(k.lo, k.hi);
  Record* r;
  if (at != PairIndex::kNone) {
    // Ended and began again before anyone heard: the contact simply goes on.
    r = &records[at];
    r->ended = false;
    if (r->trigger != trigger) r->isNew = true;
  } else {
    recordIndex.set(k.lo, k.hi, static_cast<uint32_t>(records.size()));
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
  PairKey k = key(a, b);
  const uint32_t at = recordIndex.find(k.lo, k.hi);
  if (at == PairIndex::kNone) return;
  Record& r = records[at];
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
    offBody.erase(std::remove(offBody.begin(), offBody.end(), c), offBody.end());
  }
}

uint16_t PhysicsSystem::Impl::listenersOf(Collider& c) {
  SceneObject& own = c.object();
  SceneObject* bodyObject = c.body_ && &c.body_->object() != &own ? &c.body_->object() : nullptr;
  const uint64_t bodyStamp = bodyObject ? bodyObject->componentsStamp() : 0;
  if (c.listenedStamp_ == own.componentsStamp() && c.listenedBodyStamp_ == bodyStamp) [[likely]]
    return c.listenerHooks_;
  return relistListeners(c, bodyObject, bodyStamp);
}

uint16_t PhysicsSystem::Impl::relistListeners(Collider& c, SceneObject* bodyObject, uint64_t bodyStamp) {
  SceneObject& own = c.object();
  c.listenedStamp_ = own.componentsStamp();
  c.listenedBodyStamp_ = bodyStamp;
  c.listeners_.clear();
  c.listenerHooks_ = 0;
  for (SceneObject* o : {&own, bodyObject}) {
    if (!o) continue;
    for (auto& comp : o->components())
      if (const uint16_t hooks = comp->contactHooks()) {
        c.listeners_.push_back(comp.get());
        c.listenerHooks_ |= hooks;
      }
  }
  return c.listenerHooks_;
}

uint64_t PhysicsSystem::Impl::listenerEpoch() const { return runtime.componentChanges() + colliderChanges; }

void PhysicsSystem::Impl::recache(Record& r, uint64_t now) {
  r.cachedAt = now;
  r.colliderA = colliderHandles.get(r.a);
  r.colliderB = colliderHandles.get(r.b);
  // A contact with a side gone is heard by no one.
  const bool both = r.colliderA && r.colliderB;
  r.hooksA = both ? listenersOf(*r.colliderA) : 0;
  r.hooksB = both ? listenersOf(*r.colliderB) : 0;
}

void PhysicsSystem::Impl::dispatch() {
  heard.clear();
  ended.clear();
  // Every record's event is settled before any handler runs, so what one handler does cannot
  // change what another contact of the same step delivers.
  const uint64_t now = listenerEpoch();
  for (size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    r.kind = r.isNew ? (r.ended ? EventKind::EnterExit : EventKind::Enter)
                     : (r.ended ? EventKind::Exit : EventKind::Stay);
    r.isNew = false;
    if (r.ended) ended.push_back(static_cast<uint32_t>(i));
    if (r.cachedAt != now) [[unlikely]]
      recache(r, now);
    // Only a contact someone listens to is read from Box2D again and delivered.
    if (!((r.hooksA | r.hooksB) & hooksFor(r.kind, r.trigger))) continue;
    if (r.kind == EventKind::Stay && !r.trigger) {
      b2Contact* c = r.contact;
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      r.count = c->GetManifold()->pointCount;
      r.normal = fromB2(wm.normal);
      for (int p = 0; p < r.count; ++p) r.points[p] = {fromB2(wm.points[p]), r.normal, wm.separations[p]};
      r.relativeVelocity = fromB2(c->GetFixtureB()->GetBody()->GetLinearVelocity() -
                                  c->GetFixtureA()->GetBody()->GetLinearVelocity());
    }
    heard.push_back(static_cast<uint32_t>(i));
  }

  // Handlers may change the world freely: records neither move nor grow until every event is
  // out (Box2D begins contacts only inside a step), and every target is re-checked once any
  // collider or component list changed.
  for (uint32_t i : heard) {
    const Record& r = records[i];
    deliver(r, false);
    deliver(r, true);
  }

  // Ended records leave by swapping with the last one, from the back, so no index goes stale.
  for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
    const size_t i = *it;
    PairKey gone = key(records[i].a, records[i].b);
    recordIndex.erase(gone.lo, gone.hi);
    if (i + 1 != records.size()) {
      records[i] = records.back();
      PairKey moved = key(records[i].a, records[i].b);
      recordIndex.set(moved.lo, moved.hi, static_cast<uint32_t>(i));
    }
    records.pop_back();
  }
}

void PhysicsSystem::Impl::deliver(const Record& r, bool sideB) {
  const uint64_t own = sideB ? r.b : r.a;
  const uint64_t other = sideB ? r.a : r.b;
  Collider* me;
  Collider* them;
  uint16_t hooks;
  if (listenerEpoch() == r.cachedAt) [[likely]] {
    me = sideB ? r.colliderB : r.colliderA;
    them = sideB ? r.colliderA : r.colliderB;
    hooks = sideB ? r.hooksB : r.hooksA;
  } else {
    me = colliderHandles.get(own);
    them = colliderHandles.get(other);
    if (!me || !them) return;
    hooks = listenersOf(*me);
  }
  if (!(hooks & hooksFor(r.kind, r.trigger))) return;
  if (r.kind != EventKind::Exit && !me->isActiveAndEnabled()) return;
  if (r.trigger) {  // a trigger's handlers hear only the other collider
    tell(*me, r, own, other, [them](Component& c, EventKind k) {
      if (k == EventKind::Enter) c.onTriggerEnter(*them);
      else if (k == EventKind::Stay) c.onTriggerStay(*them);
      else c.onTriggerExit(*them);
    });
    return;
  }
  Collision hit;
  hit.collider = them;
  hit.body = them->body_;
  hit.ownCollider = me;
  hit.ownBody = me->body_;
  const float sign = sideB ? -1.0f : 1.0f;
  hit.relativeVelocity = r.relativeVelocity * sign;
  hit.normal = r.normal * sign;
  hit.contactCount = r.count;
  for (int p = 0; p < r.count; ++p) hit.contacts[p] = {r.points[p].point, r.points[p].normal * sign, r.points[p].separation};
  tell(*me, r, own, other, [&hit](Component& c, EventKind k) {
    if (k == EventKind::Enter) c.onCollisionEnter(hit);
    else if (k == EventKind::Stay) c.onCollisionStay(hit);
    else c.onCollisionExit(hit);
  });
}

template <class Hear>
void PhysicsSystem::Impl::tell(Collider& me, const Record& r, uint64_t own, uint64_t other, Hear&& hear) {
  auto pass = [&](EventKind k) {
    const uint16_t bit = hooksFor(k, r.trigger);
    // By index over a copy's length: a handler adding a component rebuilds the list only on the next lookup.
    const size_t n = me.listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = me.listeners_[i];
      if (!(c->contactHooks() & bit) || c->destroyed() || !c->isActiveAndEnabled()) continue;
      hear(*c, k);
      // The handler may have removed either side; it cannot have without moving the epoch.
      if (listenerEpoch() != r.cachedAt && (!colliderHandles.get(own) || !colliderHandles.get(other)))
        return false;
    }
    return true;
  };
  if (r.kind != EventKind::EnterExit) pass(r.kind);
  else if (pass(EventKind::Enter)) pass(EventKind::Exit);
}

}  // namespace tb
