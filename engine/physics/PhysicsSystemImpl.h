#pragma once
// Internal to engine/physics: the state behind PhysicsSystem, shared by the component sources.
#include <box2d/box2d.h>

#include <cassert>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/HandleTable.h"
#include "engine/physics/PairIndex.h"
#include "engine/physics/PhysicsSystem.h"

namespace tb {

class Runtime;
class SceneObject;
class Transform;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// 2x3 affine map [a c tx; b d ty], stored as {a, b, c, d, tx, ty}.
struct Affine2 {
  float m[6] = {1, 0, 0, 1, 0, 0};
  static Affine2 local(const Transform& t);
  static Affine2 scale(float sx, float sy) { return {{sx, 0, 0, sy, 0, 0}}; }
  Affine2 operator*(const Affine2& o) const;
  Vec2 apply(Vec2 p) const { return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]}; }
};

struct PhysicsSystem::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  Impl(PhysicsSystem& self, Runtime& runtime);
  ~Impl() override;

  PhysicsSystem& self;
  Runtime& runtime;
  std::unique_ptr<b2World> world;
  b2Body* ground = nullptr;
  b2Vec2 gravity{0.0f, -9.81f};
  float dt = 0.02f;
  // True inside b2World::Step, whose callbacks only record: nothing may change the world then.
  bool stepping = false;
  void assertNotStepping() const { assert(!stepping && "the physics world was changed while it steps"); }

  CollisionMatrix matrix;
  CollisionMatrix contentMatrix;
  bool contentMatrixLoaded = false;

  HandleTable<RigidBody> bodyHandles;
  HandleTable<Collider> colliderHandles;
  HandleTable<Joint> jointHandles;
  std::vector<RigidBody*> bodies;    // simulated, parents before children
  bool bodyOrderDirty = false;
  std::vector<Collider*> colliders;  // simulated
  std::vector<Collider*> offBody;    // simulated and not on their body's object: static or in a child
  std::vector<RigidBody*> targeted;  // simulated, with a move or rotation target for the next step
  std::vector<Joint*> joints;        // enabled: simulated or waiting for their bodies
  std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;
  // The runtime's layer and re-parenting counts as of the last step's checks.
  uint64_t seenLayerChanges = UINT64_MAX, seenHierarchyChanges = UINT64_MAX;

  enum class EventKind : uint8_t { Enter, Stay, Exit, EnterExit };
  struct Record {
    uint64_t a = 0, b = 0;  // collider handles of the contact's fixture A and B
    b2Contact* contact = nullptr;  // null once the contact ended
    // The two colliders and the contact hooks their listeners override, as of `cachedAt`
    // (see listenerEpoch).
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    uint64_t cachedAt = UINT64_MAX;  // never an epoch, so a new record is filled at its first dispatch
    uint16_t hooksA = 0, hooksB = 0;
    bool trigger = false, isNew = true, ended = false;
    EventKind kind = EventKind::Enter;  // what the current dispatch delivers
    Vec2 relativeVelocity;  // B's velocity minus A's when it began
    Vec2 normal;            // A toward B
    int count = 0;
    ContactPoint points[2];
  };
  struct PairKey {
    uint64_t lo, hi;
  };
  std::vector<Record> records;
  PairIndex recordIndex{8192};  // kept under half full: a 40-fighter brawl touches about 2600 pairs
  std::vector<uint32_t> heard;  // records someone listens to in the current dispatch
  std::vector<uint32_t> ended;

  // The frame of the parent whose children afterStep is writing (see there).
  const Transform* frameOf = nullptr;
  Affine2 frameInverse;
  float frameRotation = 0;
  bool frameSingular = false;

  static PairKey key(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

  b2World& ensureWorld();
  void loadContentMatrix();
  void rebuildWorld();

  uint64_t handle(RigidBody& b);
  uint64_t handle(Collider& c);
  uint64_t handle(Joint& j);

  void enableBody(RigidBody& b);
  void disableBody(RigidBody& b, bool reattachColliders);
  void forgetBody(RigidBody& b);
  void enableCollider(Collider& c);
  void disableCollider(Collider& c);
  void forgetCollider(Collider& c);
  void rebuildCollider(Collider& c);
  bool colliderPlacement(Collider& c, RigidBody* body, Affine2& out) const;
  RigidBody* nearestBody(const Collider& c) const;
  static bool chainMatches(Collider& c);
  void enableJoint(Joint& j);
  void disableJoint(Joint& j);
  void forgetJoint(Joint& j);
  void tryCreateJoint(Joint& j);
  void destroyJointNow(Joint& j);
  void refilter(Collider& c);

  void beforeStep();
  void afterStep();
  void checkBreaks();
  void dispatch();
  // Moves whenever a collider is made, unmade or forgotten, or any component list changes;
  // while it holds still, each record's cached colliders and hooks are good.
  uint64_t colliderChanges = 0;
  uint64_t listenerEpoch() const;
  void listenersMayChange() { ++colliderChanges; }
  void recache(Record& r, uint64_t now);
  // The contact hooks the collider's listeners override (the cache is refreshed when stale).
  uint16_t listenersOf(Collider& c);
  uint16_t relistListeners(Collider& c, SceneObject* bodyObject, uint64_t bodyStamp);
  static constexpr uint16_t hooksFor(EventKind kind, bool trigger) {
    static_assert(hook::TriggerEnter == hook::CollisionEnter << 3 && hook::TriggerStay == hook::CollisionStay << 3 &&
                  hook::TriggerExit == hook::CollisionExit << 3);
    constexpr uint16_t collision[] = {hook::CollisionEnter, hook::CollisionStay, hook::CollisionExit,
                                      hook::CollisionEnter | hook::CollisionExit};
    return static_cast<uint16_t>(collision[static_cast<int>(kind)] << (trigger ? 3 : 0));
  }
  // The record's event to the listeners of side B (or A), in place.
  void deliver(const Record& r, bool sideB);
  // Has `hear` call the hook of `kind` on each of `me`'s listeners, until a handler removes either side.
  template <class Hear>
  void tell(Collider& me, const Record& r, uint64_t own, uint64_t other, Hear&& hear);

  // Box2D callbacks: they only record.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;
};

}  // namespace tb
