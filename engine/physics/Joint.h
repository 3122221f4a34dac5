#pragma once
#include <cstdint>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class b2Body;
class b2Joint;

namespace tb {

class PhysicsSystem;
class RigidBody;

// Common part of the joints. A joint joins the RigidBody on its own object to
// `connectedBody`, or to a fixed point of the world when that is null. Anchors are in the
// local units of each object (scaled with it); without a connected body the connected
// anchor is a world point. World changes are applied before the next step, so a joint
// added or changed inside a handler is safe. When the connected body is destroyed the
// joint leaves the world (rather than pinning its body in the air) until it is given
// another one; while that body is merely inactive it waits. A joint whose reaction force exceeds
// `breakForce` after a step is removed from the world and its component destroyed
// (destroyed() is true at once; the component is freed at the end of the frame).
class Joint : public Behaviour {
 public:
  ~Joint() override;

  RigidBody* body() const;  // the body on this joint's object, null when missing
  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(RigidBody* body);

  Vec2 anchor() const { return anchor_; }
  void setAnchor(Vec2 local);
  // With auto-configuration on, the connected anchor is computed when the joint is made,
  // so that the two anchors meet where the joint's own anchor is at that moment.
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec2 local);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void setAutoConfigureConnectedAnchor(bool on);
  // Whether the two joined bodies collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);

  // Newtons; infinity (the default) never breaks.
  float breakForce() const { return breakForce_; }
  void setBreakForce(float newtons);  // > 0

  // Force and torque the joint put on its own body during the last step, N and N·m (zero when not simulated).
  Vec2 reactionForce() const;
  float reactionTorque() const;
  // True while the joint exists in the physics world.
  bool simulated() const { return joint_ != nullptr; }
  bool broken() const { return broken_; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  // Build the Box2D joint between two existing bodies; anchors already resolved to body frames.
  virtual b2Joint* create(b2Body* a, b2Body* b, Vec2 localAnchorA, Vec2 localAnchorB, float referenceAngle) = 0;
  // Apply settings that can change on a live joint.
  virtual void refresh() {}
  // Marks the joint for rebuilding before the next step.
  void rebuild();
  bool refuse(bool ok, const char* what) const;

  b2Joint* joint_ = nullptr;

 private:
  friend class PhysicsSystem;
  friend class RigidBody;
  friend struct JointFields;

  Ref<RigidBody> connectedBody_;
  Vec2 anchor_{};
  Vec2 connectedAnchor_{};
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
  float breakForce_ = std::numeric_limits<float>::infinity();
  bool broken_ = false;
  bool hadConnected_ = false;  // joined to a body once, so a missing one means it was destroyed

  PhysicsSystem* system_ = nullptr;
  uint64_t handle_ = 0;
  bool pending_ = false;
  RigidBody* builtBodyA_ = nullptr;  // the own body the live joint was made with
};

}  // namespace tb
