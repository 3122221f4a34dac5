#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/DebugDrawing.h"

class b2World;
class b2Body;

namespace tb {

class Runtime;
class Component;
class RigidBody;
class Collider;
class Joint;

// The physics of one runtime: one Box2D world (gravity (0, -9.81), 8 velocity and 3
// position iterations), rebuilt when a scene is unloaded. Each fixed step runs, in order:
// pending world changes and teleports, the Box2D step, the object poses, joint break
// checks, then contact and trigger dispatch (enter on a contact's first step, stay on
// later ones, exit after it ends). Nothing is created or destroyed while Box2D steps.
class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(Runtime& runtime);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The physics of a component's runtime; null when that runtime has none.
  static PhysicsSystem* of(const Component& component);

  // One step of dt scaled seconds; dt <= 0 or non-finite does nothing.
  void fixedStep(float dt) override;
  // Rebuilds the world for the surviving objects and restores the content's collision matrix.
  void sceneUnloaded() override;
  void sceneLoaded() override;

  Vec2 gravity() const;
  void setGravity(Vec2 metresPerSecondSquared);
  uint64_t stepCount() const { return steps_; }
  // Length of the last step, scaled seconds (Time::fixedDelta before the first).
  float lastStep() const { return lastDt_; }

  // Collision matrix over the 32 layers; symmetric. Changes apply to existing contacts too.
  bool layersCollide(int layerA, int layerB) const;
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  // Back to the pairs listed under "ignore" in content/layers.json (all collide without it).
  void resetCollisionMatrix();
  const CollisionMatrix& collisionMatrix() const;
  // Two colliders that must not touch each other, for as long as both exist.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;

  // Debug outlines of colliders (green dynamic, grey static, blue kinematic, yellow
  // triggers) and joints (red), in world metres. Fills nothing while drawing is off.
  void setDebugDraw(bool on) { debugDraw_ = on; }
  bool debugDraw() const { return debugDraw_; }
  void collectDebugDrawing(DebugDrawing& out) const;

  // For tests and benchmarks: the live world, and the number of contact records.
  b2World& world();
  size_t contactRecordCount() const;
  // For benchmarks: while on, the time spent inside Box2D's own step is added up.
  void setStepTiming(bool on) { timeSteps_ = on; }
  double steppedSeconds() const { return steppedSeconds_; }

  struct Impl;

 private:
  friend class RigidBody;
  friend class Collider;
  friend class Joint;

  std::unique_ptr<Impl> impl_;
  uint64_t steps_ = 0;
  float lastDt_;
  bool debugDraw_ = false;
  bool timeSteps_ = false;
  double steppedSeconds_ = 0;
};

}  // namespace tb
