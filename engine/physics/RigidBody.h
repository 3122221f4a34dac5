#pragma once
#include <cstdint>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace tb {

class Collider;
class Joint;
class PhysicsSystem;

enum class BodyType { Dynamic, Kinematic, Static };

// A Box2D body that moves its scene object. The object's world pose follows the body
// after each step; moving or re-parenting the object teleports the body before the next
// step, keeping its velocity. The body lives in world space even under a moving parent.
// Units: metres, kilograms, seconds; angles in degrees, angular speeds in degrees per second.
// Non-finite arguments are refused with a log line and change nothing.
class RigidBody : public Component {
 public:
  RigidBody() = default;
  ~RigidBody() override;

  BodyType bodyType() const { return bodyType_; }
  void setBodyType(BodyType type);
  bool isDynamic() const { return bodyType_ == BodyType::Dynamic; }

  // World pose. The setters teleport the body and move the object at once.
  Vec2 position() const;
  void setPosition(Vec2 worldPosition);
  float rotation() const;
  void setRotation(float worldDegrees);
  // Reach the target during the next step (drag and gravity sit that step out); afterwards the
  // body has the velocity (or spin) it had before, so a move never flings it. Last call wins.
  void movePosition(Vec2 worldTarget);
  void moveRotation(float worldDegrees);
  Vec2 worldCenterOfMass() const;

  Vec2 velocity() const;  // m/s
  void setVelocity(Vec2 metresPerSecond);
  float angularVelocity() const;  // degrees per second, counter-clockwise positive
  void setAngularVelocity(float degreesPerSecond);
  // Velocity of the body's material at a world point.
  Vec2 pointVelocity(Vec2 worldPoint) const;

  // Forces (newtons) act during the next step only; impulses (N·s) change the velocity now.
  void addForce(Vec2 force);
  void addForceAtPosition(Vec2 force, Vec2 worldPoint);
  void addTorque(float newtonMetres);
  void addImpulse(Vec2 impulse);
  void addImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);
  // A blow: what `force` gives over one step of Time::referenceStep, applied now as an impulse,
  // so that slow motion's shorter steps do not weaken it.
  void addStepForce(Vec2 force);
  void addStepForceAtPosition(Vec2 force, Vec2 worldPoint);

  // Mass in kg (> 0), independent of collider sizes.
  float mass() const { return mass_; }
  void setMass(float kilograms);
  // Rotational inertia about the centre of mass, kg·m². Computed from the colliders and the
  // mass unless set; a set value survives collider changes until resetInertia().
  float inertia() const;
  void setInertia(float kilogramMetresSquared);
  void resetInertia();
  bool hasSetInertia() const { return inertiaSet_; }

  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);  // negative pulls upward
  float linearDrag() const { return linearDrag_; }
  void setLinearDrag(float drag);  // >= 0
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);  // >= 0
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool fixed);
  // Continuous collision detection against other moving bodies (always on against static ones).
  bool continuous() const { return continuous_; }
  void setContinuous(bool on);

  bool isAwake() const;
  void wakeUp();
  void sleep();
  // True while the body exists in the physics world (its object is active and a world exists).
  bool simulated() const { return body_ != nullptr; }
  // Colliders currently attached to this body (its own and those of descendants without a body).
  const std::vector<Collider*>& attachedColliders() const { return colliders_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class Collider;
  friend class Joint;
  friend struct RigidBodyFields;

  bool refuse(bool ok, const char* what) const;
  void applyMassData();
  void pullPoseFromTransform();
  void pushPoseToTransform();

  BodyType bodyType_ = BodyType::Dynamic;
  float mass_ = 1.0f;
  float inertia_ = 0.0f;
  bool inertiaSet_ = false;
  float linearDrag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.0f;
  bool fixedRotation_ = false;
  bool continuous_ = false;

  Vec2 pendingVelocity_{};
  float pendingAngularVelocity_ = 0;
  bool hasMoveTarget_ = false, hasRotationTarget_ = false;
  Vec2 moveTarget_{};
  float rotationTarget_ = 0;
  Vec2 savedVelocity_{};
  float savedAngularVelocity_ = 0;
  bool restoreVelocity_ = false, restoreAngular_ = false;

  PhysicsSystem* system_ = nullptr;
  b2Body* body_ = nullptr;
  uint64_t handle_ = 0;
  uint64_t syncedVersion_ = 0;
  bool shapeCheck_ = false;  // pulled from a moved object: its colliders may have been rescaled
  int depth_ = 0;
  std::vector<Collider*> colliders_;
};

}  // namespace tb

TB_ENUM_NAMES(tb::BodyType, "Dynamic", "Kinematic", "Static");
