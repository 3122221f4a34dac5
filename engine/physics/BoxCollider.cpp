/*
 * Builds the Box2D polygon for a rectangle from its size, its offset and the object-to-body
 * transform. setSize checks and stores, then has the base class update the fixture; the content
 * binding makes the same checks but only writes the field.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/physics/ColliderFields.h"
#include "engine/physics/PhysicsSystemImpl.h"

namespace tb {

namespace {
constexpr float kMinHalfExtent = 0.0005f;  // keeps Box2D's area assertion away from tiny boxes
}

void BoxCollider::setSize(Vec2 s) {
  if (refuse(std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0 && s.y > 0, "setSize")) return;
  size_ = s;
  shapeChanged();
}

const b2Shape* BoxCollider::makeShape(const float a[6], b2PolygonShape& polygon, b2CircleShape&) const {
  // The lengths of the two matrix columns are the object's scales in the body frame: size (2, 1)
  // with scale (3, 1) gives half extents 3 and 0.5. The angle below comes from the x column alone,
  // so shear is not reproduced.
  float ax = std::hypot(a[0], a[1]), ay = std::hypot(a[2], a[3]);
  float hx = 0.5f * std::fabs(size_.x) * ax, hy = 0.5f * std::fabs(size_.y) * ay;
  if (!std::isfinite(hx) || !std::isfinite(hy) || hx <= 0 || hy <= 0) return nullptr;
  Vec2 c{a[0] * offset().x + a[2] * offset().y + a[4], a[1] * offset().x + a[3] * offset().y + a[5]};
  float angle = std::atan2(a[1], a[0]);
  polygon.SetAsBox(std::max(hx, kMinHalfExtent), std::max(hy, kMinHalfExtent), toB2(c), angle);
  return &polygon;
}

struct BoxColliderFields {
  static void describe(TypeBuilder<BoxCollider>& type) {
    ColliderFields::common(type);
    type.custom("size", [](BoxCollider& c, const Json& j, BindContext& ctx) -> std::string {
      Vec2 v;
      std::string e = FieldReader<Vec2>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (!(v.x > 0) || !(v.y > 0) || !std::isfinite(v.x) || !std::isfinite(v.y)) return "expected [w, h] with both > 0";
      c.size_ = v;
      return "";
    });
  }
};

}  // namespace tb

using tb::BoxCollider;
TB_COMPONENT(BoxCollider) { tb::BoxColliderFields::describe(type); }
