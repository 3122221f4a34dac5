#pragma once
#include "engine/physics/Collider.h"

namespace tb {

// A circle of `radius` (local units, scaled by the larger of the object's two scales) at `offset`.
class CircleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float localRadius);  // > 0

 protected:
  const b2Shape* makeShape(const float a[6], b2PolygonShape& polygon, b2CircleShape& circle) const override;

 private:
  friend struct CircleColliderFields;
  float radius_ = 0.5f;
};

}  // namespace tb
