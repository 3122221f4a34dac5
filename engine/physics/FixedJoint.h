#pragma once
#include "engine/physics/Joint.h"

namespace tb {

// Holds the two bodies at the pose they had when the joint was made (a weld). A
// frequency of 0 is rigid; a higher one makes the angle spring back at that rate.
class FixedJoint : public Joint {
 public:
  // Hertz, >= 0; kept below half the step rate, where a spring stops being stable.
  float frequency() const { return frequency_; }
  void setFrequency(float hertz);
  // 0 (no damping) .. 1 (critical).
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float ratio);

 protected:
  b2Joint* create(b2Body* a, b2Body* b, Vec2 localAnchorA, Vec2 localAnchorB, float referenceAngle) override;
  void refresh() override;

 private:
  friend struct FixedJointFields;
  float frequency_ = 0.0f;
  float dampingRatio_ = 0.0f;
};

}  // namespace tb
