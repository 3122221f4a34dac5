/*
 * Registers the content settings that collider types share, as a template so each concrete type's
 * builder can take them. The numeric fields are read into a local and checked before they are
 * stored, so a refused value leaves the field as it was.
 */
#pragma once
// Internal to engine/physics: the content fields every collider type shares.
#include <cmath>
#include <string>

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"

namespace tb {

// As a friend of Collider it writes the private fields directly, without the setters, so nothing
// here rebuilds or updates a fixture.
struct ColliderFields {
  template <class T>
  static void common(TypeBuilder<T>& type) {
    type.custom("isTrigger", [](T& c, const Json& j, BindContext& ctx) { return FieldReader<bool>::read(j, c.isTrigger_, ctx); });
    type.custom("offset", [](T& c, const Json& j, BindContext& ctx) -> std::string {
      Vec2 v;
      std::string e = FieldReader<Vec2>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return "expected finite numbers";
      c.offset_ = v;
      return "";
    });
    type.custom("friction", [](T& c, const Json& j, BindContext& ctx) -> std::string {
      float v = 0;
      std::string e = FieldReader<float>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (v < 0) return "expected a number >= 0";
      c.friction_ = v;
      return "";
    });
    type.custom("bounciness", [](T& c, const Json& j, BindContext& ctx) -> std::string {
      float v = 0;
      std::string e = FieldReader<float>::read(j, v, ctx);
      if (!e.empty()) return e;
      if (v < 0 || v > 1) return "expected a number from 0 to 1";
      c.bounciness_ = v;
      return "";
    });
  }
};

}  // namespace tb
