#pragma once
#include "engine/physics/Joint.h"

namespace tb {

// Lets the two bodies turn about a shared point, optionally within angle limits. The
// joint angle is this body's rotation relative to the connected body, minus their
// relative rotation when the joint was made, in degrees (counter-clockwise positive).
// Limits should include 0, the pose the joint was made in.
class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool on);
  float lowerAngle() const { return lowerAngle_; }
  float upperAngle() const { return upperAngle_; }
  // Degrees; the two are swapped when given in the wrong order.
  void setLimits(float lowerDegrees, float upperDegrees);

  float jointAngle() const;  // degrees
  float jointSpeed() const;  // degrees per second

 protected:
  b2Joint* create(b2Body* a, b2Body* b, Vec2 localAnchorA, Vec2 localAnchorB, float referenceAngle) override;
  void refresh() override;

 private:
  friend struct HingeJointFields;
  bool useLimits_ = false;
  float lowerAngle_ = 0.0f;
  float upperAngle_ = 0.0f;
};

}  // namespace tb
