/*
 * Builds the Box2D circle from radius, offset and the object-to-body transform. setRadius has the
 * base class update the fixture, while the content binding only stores the value.
 */
#include "engine/physics/CircleCollider.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/PhysicsSystemImpl.h"

namespace tb {

namespace {
constexpr float kMinRadius = 0.0005f;
}

void CircleCollider::setRadius(float r) {
  if (refuse(std::isfinite(r) && r > 0, "setRadius")) return;
  radius_ = r;
  shapeChanged();
}

const b2Shape* CircleCollider::makeShape(const float a[6], b2PolygonShape&, b2CircleShape& circle) const {
  // A circle can't become an ellipse, so the larger scale wins: radius 0.5 with scale (2, 3) gives
  // 1.5.
  float s = std::max(std::hypot(a[0], a[1]), std::hypot(a[2], a[3]));
  float r = std::fabs(radius_) * s;
  if (!std::isfinite(r) || r <= 0) return nullptr;
  circle.m_p = {a[0] * offset().x + a[2] * offset().y + a[4], a[1] * offset().x + a[3] * offset().y + a[5]};
  // The floor comes after the zero test, so a zero scale yields no shape rather than a tiny
  // circle.
  circle.m_radius = std::max(r, kMinRadius);
  return &circle;
}

struct CircleColliderFields {
  static void describe(TypeBuilder<CircleCollider>& type) {
    ColliderFields::common(type);
    type.custom("radius", [](CircleCollider& c, const Json& j, BindContext& ctx) -> std::string {
      float v = 0;
      std::string e = FieldReader<float>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (!(v > 0)) return "expected a number > 0";
      c.radius_ = v;
      return "";
    });
  }
};

}  // namespace tb

using tb::CircleCollider;
TB_COMPONENT(CircleCollider) { tb::CircleColliderFields::describe(type); }
