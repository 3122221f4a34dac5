#pragma once
#include <array>
#include <string_view>

#include "engine/core/Math.h"

namespace tb {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

// One point of a touching contact, in world metres.
struct ContactPoint {
  Vec2 point;
  Vec2 normal;  // unit, from this side's collider toward the other
  float separation = 0;  // negative while the shapes overlap
};

// What a behaviour hears about a contact, seen from its own side. Valid during the call only.
struct Collision {
  Collider* collider = nullptr;     // the other collider (never null in a handler)
  RigidBody* body = nullptr;        // the other collider's body; null for a collider without one
  Collider* ownCollider = nullptr;  // this side's collider
  RigidBody* ownBody = nullptr;     // this side's body; null for a collider without one
  Vec2 relativeVelocity;            // other body's velocity minus this side's, m/s, when the contact began (later: after the step)
  Vec2 normal;                      // unit, from this side toward the other
  int contactCount = 0;             // 0..2
  std::array<ContactPoint, 2> contacts{};

  // The touching object (the other collider's), its transform and tag test.
  SceneObject& object() const;
  Transform& transform() const;
  bool compareTag(std::string_view tag) const;
  // The i-th contact point; (0, 0) when there is none.
  Vec2 point(int i = 0) const { return i >= 0 && i < contactCount ? contacts[static_cast<size_t>(i)].point : Vec2{}; }
};

}  // namespace tb
