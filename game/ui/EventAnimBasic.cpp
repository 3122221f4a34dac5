/*
 * Switches off the object itself or its parent through methods registered by name; a missing
 * parent is skipped.
 */
#include "game/ui/EventAnimBasic.h"

#include "engine/content/Registry.h"

void EventAnimBasic::disableGo() { object().setActive(false); }

void EventAnimBasic::disableGoParent() {
  if (tb::SceneObject* p = object().parent()) p->setActive(false);
}

TB_COMPONENT(EventAnimBasic) {
  type.method("disableGo", &EventAnimBasic::disableGo).method("disableGoParent", &EventAnimBasic::disableGoParent);
}
