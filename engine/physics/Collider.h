#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2PolygonShape;
class b2CircleShape;

namespace tb {

class PhysicsSystem;
class RigidBody;
class Transform;

// World-space axis-aligned box, metres.
struct Bounds {
  Vec2 min, max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
};

// A shape that collides (or, as a trigger, only reports overlaps). It attaches to the body
// on its own object or, failing that, on the nearest ancestor; without any it is static.
// Offsets and sizes are in the object's local units and follow the object's scale.
// Box2D reports a contact only when at least one side is a dynamic body, triggers included.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 local);
  float friction() const { return friction_; }
  void setFriction(float friction);  // >= 0
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);  // 0..1

  // The body this collider moves with; null for a static collider (or while inactive).
  RigidBody* attachedBody() const { return body_; }
  // True while this collider is in the physics world.
  bool simulated() const { return fixture_ != nullptr; }
  // World bounds of the shape; a zero box at the object's position when not simulated.
  Bounds bounds() const;
  // Whether the shape contains a world point.
  bool overlapPoint(Vec2 worldPoint) const;
  // Whether this collider currently touches (or, for triggers, overlaps) the other one.
  bool isTouching(const Collider& other) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // Shape in the body's frame. `a` maps the object's local units into the body frame:
  // body point = (a[0]*x + a[2]*y + a[4], a[1]*x + a[3]*y + a[5]). Fills one of the two
  // shapes and returns it, or null when the shape would be degenerate.
  virtual const b2Shape* makeShape(const float a[6], b2PolygonShape& polygon, b2CircleShape& circle) const = 0;
  // Called by the setters of subclasses when the shape changed.
  void shapeChanged();
  bool refuse(bool ok, const char* what) const;

 private:
  friend class PhysicsSystem;
  friend class RigidBody;
  friend struct ColliderFields;

  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;

  PhysicsSystem* system_ = nullptr;
  RigidBody* body_ = nullptr;     // null for a static collider
  b2Body* staticBody_ = nullptr;  // own static body when there is no RigidBody
  b2Fixture* fixture_ = nullptr;
  uint64_t handle_ = 0;
  int layer_ = 0;
  float shapeKey_[6] = {};
  uint64_t syncedVersion_ = 0;
  bool onBodyObject_ = false;
  // The components on this object and on its body's object that override a contact hook,
  // as of those objects' component stamps.
  std::vector<Component*> listeners_;
  uint16_t listenerHooks_ = 0;
  uint64_t listenedStamp_ = 0, listenedBodyStamp_ = 0;
  // The objects from this one up to its body's (or the root), as they were when attached.
  struct Link {
    const Transform* transform;
    uint64_t version;  // its own pose version when the values below were last found unchanged
    Vec3 position, scale;
    float rotation;
  };
  std::vector<Link> chain_;
};

}  // namespace tb
