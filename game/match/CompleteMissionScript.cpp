/*
 * Sets two marks to opposite visibility from one flag; a mark that is not assigned is skipped
 * without affecting the other.
 */
#include "game/match/CompleteMissionScript.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

void CompleteMissionScript::changeStatus(bool met) {
  if (checkY) checkY->object().setActive(met);
  if (checkX) checkX->object().setActive(!met);
}

TB_COMPONENT(CompleteMissionScript) {
  type.field("checkY", &CompleteMissionScript::checkY).field("checkX", &CompleteMissionScript::checkX);
}
