/*
 * Registers the content fields common to the joint types, each as a function that reads JSON
 * straight into a Joint member and returns an error text, empty on success. The setters are
 * bypassed, so reading content neither logs a refusal nor calls rebuild().
 */
#pragma once
// Internal to engine/physics: the content fields every joint type shares.
#include <cmath>
#include <string>

#include "engine/content/Registry.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

namespace tb {

struct JointFields {
  template <class T>
  static void common(TypeBuilder<T>& type) {
    type.custom("connectedBody", [](T& j, const Json& v, BindContext& ctx) {
      return FieldReader<Ref<RigidBody>>::read(v, j.connectedBody_, ctx);
    });
    // Turns a pointer to a private Vec2 member into a reader for it; the pointer is captured by
    // value, so the reader can outlive this call.
    auto vec = [](Vec2 Joint::*member) {
      return [member](T& j, const Json& v, BindContext& ctx) -> std::string {
        return FieldReader<Vec2>::read(v, j.*member, ctx);
      };
    };
    type.custom("anchor", vec(&Joint::anchor_));
    type.custom("connectedAnchor", vec(&Joint::connectedAnchor_));
    auto flag = [](bool Joint::*member) {
      return [member](T& j, const Json& v, BindContext& ctx) -> std::string {
        return FieldReader<bool>::read(v, j.*member, ctx);
      };
    };
    type.custom("autoConfigureConnectedAnchor", flag(&Joint::autoConfigure_));
    type.custom("enableCollision", flag(&Joint::enableCollision_));
    type.custom("breakForce", [](T& j, const Json& v, BindContext& ctx) -> std::string {
      // Read into a local first, so a rejected value leaves breakForce_ as it was.
      float f = 0;
      std::string e = FieldReader<float>::read(v, f, ctx);
      if (!e.empty()) return e;
      // Written as a negation so that NaN fails too.
      if (!(f > 0)) return "expected a number > 0 (leave it out for a joint that never breaks)";
      j.breakForce_ = f;
      return "";
    });
  }
};

}  // namespace tb
