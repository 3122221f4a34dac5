/*
 * Passes a mission's text to its label and its result to CompleteMissionScript, which shows the
 * mark; either reference may be empty, and that half is then skipped.
 */
#include "game/match/MissionScript.h"

#include "engine/content/Registry.h"
#include "engine/ui/Text.h"
#include "game/match/CompleteMissionScript.h"

void MissionScript::setInfo(std::string_view text) {
  if (txtMission) txtMission->text = text;
}

void MissionScript::setState(bool met) {
  if (completedMission) completedMission->changeStatus(met);
}

TB_COMPONENT(MissionScript) {
  type.field("txtMission", &MissionScript::txtMission).field("completedMission", &MissionScript::completedMission);
}
