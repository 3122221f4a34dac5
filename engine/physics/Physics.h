#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace tb {

class Collider;
class PhysicsSystem;

// Static access to the current runtime's physics, the way game code asks for it. Each call
// is a no-op (false for queries) when the runtime has no physics. Layer names are those
// of content/layers.json; an unknown name is logged and ignored.
struct Physics {
  static PhysicsSystem* system();

  // Whether two layers collide; changes apply to contacts that already exist.
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static void ignoreLayerCollision(std::string_view layerA, std::string_view layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);
  // Make two colliders pass through each other (or collide again).
  static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool getIgnoreCollision(const Collider& a, const Collider& b);

  static Vec2 gravity();
  static void setGravity(Vec2 metresPerSecondSquared);
  static void setDebugDraw(bool on);
};

}  // namespace tb
