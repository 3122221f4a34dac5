/*
 * Overwrites the object's position and rotation after the frame's ordinary updates, so it follows
 * the parent's latest movement; without a parent it does nothing.
 */
#include "game/fx/UprightFollow.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

void UprightFollow::lateUpdate() {
  tb::SceneObject* parent = object().parent();
  if (!parent) return;
  transform().setPosition(parent->transform().position() + offset);
  transform().setRotation(0);
}

TB_COMPONENT(UprightFollow) { type.field("offset", &UprightFollow::offset); }
