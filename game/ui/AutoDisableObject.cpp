/*
 * Switches the parent object off through a method registered by name; without a parent nothing
 * happens.
 */
#include "game/ui/AutoDisableObject.h"

#include "engine/content/Registry.h"

void AutoDisableObject::disableGameObjectParent() {
  if (tb::SceneObject* p = object().parent()) p->setActive(false);
}

TB_COMPONENT(AutoDisableObject) { type.method("disableGameObjectParent", &AutoDisableObject::disableGameObjectParent); }
