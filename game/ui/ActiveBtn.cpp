/*
 * Locks its buttons each time it is enabled and leaves the unlocking to a delayed DD().
 */
#include "game/ui/ActiveBtn.h"

#include "engine/content/Registry.h"

using namespace tb;

void ActiveBtn::onEnable() {
  if (btns.empty()) return;
  for (const Ref<Button>& b : btns)
    if (b) b->interactable = false;
  // Called by name, so the text must match the registration below.
  invoke("DD", 0.5f);
}

void ActiveBtn::DD() {
  for (const Ref<Button>& b : btns)
    if (b) b->interactable = true;
}

TB_COMPONENT(ActiveBtn) { type.field("btns", &ActiveBtn::btns).method("DD", &ActiveBtn::DD); }
