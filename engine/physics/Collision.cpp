/*
 * Forwards to the other collider's object; compareTag answers false without a collider, while
 * object and transform need one.
 */
#include "engine/physics/Collision.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace tb {

SceneObject& Collision::object() const { return collider->object(); }
Transform& Collision::transform() const { return collider->object().transform(); }
bool Collision::compareTag(std::string_view tag) const { return collider && collider->object().tag == tag; }

}  // namespace tb
