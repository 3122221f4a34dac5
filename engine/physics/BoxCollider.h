#pragma once
#include "engine/physics/Collider.h"

namespace tb {

// A rectangle of `size` (local units, scaled by the object) centred on `offset`.
class BoxCollider : public Collider {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 localSize);  // both > 0

 protected:
  const b2Shape* makeShape(const float a[6], b2PolygonShape& polygon, b2CircleShape& circle) const override;

 private:
  friend struct BoxColliderFields;
  Vec2 size_{1, 1};
};

}  // namespace tb
