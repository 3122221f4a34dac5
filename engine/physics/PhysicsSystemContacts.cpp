// Contacts: recorded while Box2D steps, dispatched to the listeners after it.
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
  }
}

uint16_t PhysicsSystem::Impl::hooksFor(EventKind kind, bool trigger) {
  const uint16_t enter = trigger ? hook::TriggerEnter : hook::CollisionEnter;
  const uint16_t stay = trigger ? hook::TriggerStay : hook::CollisionStay;
  const uint16_t exit = trigger ? hook::TriggerExit : hook::CollisionExit;
  switch (kind) {
    case EventKind::Enter: return enter;
    case EventKind::Stay: return stay;
    case EventKind::Exit: return exit;
    case EventKind::EnterExit: return enter | exit;
  }
  return 0;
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
      if (comp->hooks() & hook::Contact) {
        c.listeners_.push_back(comp.get());
        c.listenerHooks_ |= comp->hooks();
      }
  }
  c.listenerHooks_ &= hook::Contact;
  return c.listenerHooks_;
}

void PhysicsSystem::Impl::dispatch() {
  events.clear();
  ended.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    EventKind kind = r.isNew ? (r.ended ? EventKind::EnterExit : EventKind::Enter)
                             : (r.ended ? EventKind::Exit : EventKind::Stay);
    // Only a contact someone listens to is read from Box2D again and queued.
    const uint16_t wanted = hooksFor(kind, r.trigger);
    Collider* a = colliderHandles.get(r.a);
    Collider* b = colliderHandles.get(r.b);
    if (a && b && ((listenersOf(*a) & wanted) || (listenersOf(*b) & wanted))) {
      if (kind == EventKind::Stay && !r.trigger) {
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
    }
    r.isNew = false;
    if (r.ended) ended.push_back(i);
  }
  // Ended records leave by swapping with the last one, from the back, so no index goes stale.
  for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
    size_t i = *it;
    PairKey gone = key(records[i].a, records[i].b);
    recordIndex.erase(gone.lo, gone.hi);
    if (i + 1 != records.size()) {
      records[i] = records.back();
      PairKey moved = key(records[i].a, records[i].b);
      recordIndex.set(moved.lo, moved.hi, static_cast<uint32_t>(i));
    }
    records.pop_back();
  }

  // Handlers may change the world freely: they see a snapshot, and every target is re-checked.
  for (const Event& e : events) {
    const Record& r = e.data;
    if (r.trigger) {  // a trigger's handlers hear only the other collider
      deliver(r.a, r.b, e.kind, true, nullptr);
      deliver(r.b, r.a, e.kind, true, nullptr);
      continue;
    }
    Collision seen;
    seen.relativeVelocity = r.relativeVelocity;
    seen.normal = r.normal;
    seen.contactCount = r.count;
    for (int p = 0; p < r.count; ++p) seen.contacts[p] = r.points[p];
    deliver(r.a, r.b, e.kind, false, &seen);
    seen.relativeVelocity = -r.relativeVelocity;
    seen.normal = -r.normal;
    for (int p = 0; p < r.count; ++p) seen.contacts[p].normal = -r.points[p].normal;
    deliver(r.b, r.a, e.kind, false, &seen);
  }
}

void PhysicsSystem::Impl::deliver(uint64_t own, uint64_t other, EventKind kind, bool trigger, const Collision* seen) {
  Collider* me = colliderHandles.get(own);
  Collider* them = colliderHandles.get(other);
  if (!me || !them) return;
  if (kind != EventKind::Exit && !me->isActiveAndEnabled()) return;
  if (!(listenersOf(*me) & hooksFor(kind, trigger))) return;
  if (trigger) {
    tell(*me, own, other, kind, true, [them](Component& c, EventKind k) {
      if (k == EventKind::Enter) c.onTriggerEnter(*them);
      else if (k == EventKind::Stay) c.onTriggerStay(*them);
      else c.onTriggerExit(*them);
    });
    return;
  }
  Collision hit = *seen;
  hit.collider = them;
  hit.body = them->body_;
  hit.ownCollider = me;
  hit.ownBody = me->body_;
  tell(*me, own, other, kind, false, [&hit](Component& c, EventKind k) {
    if (k == EventKind::Enter) c.onCollisionEnter(hit);
    else if (k == EventKind::Stay) c.onCollisionStay(hit);
    else c.onCollisionExit(hit);
  });
}

template <class Hear>
void PhysicsSystem::Impl::tell(Collider& me, uint64_t own, uint64_t other, EventKind kind, bool trigger, Hear&& hear) {
  auto pass = [&](EventKind k) {
    const uint16_t bit = hooksFor(k, trigger);
    // By index over a copy's length: a handler adding a component rebuilds the list only on the next lookup.
    const size_t n = me.listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = me.listeners_[i];
      if (!(c->hooks() & bit) || c->destroyed() || !c->isActiveAndEnabled()) continue;
      hear(*c, k);
      // The handler may have removed either side.
      if (!colliderHandles.get(own) || !colliderHandles.get(other)) return false;
    }
    return true;
  };
  if (kind != EventKind::EnterExit) pass(kind);
  else if (pass(EventKind::Enter)) pass(EventKind::Exit);
}

}  // namespace tb
