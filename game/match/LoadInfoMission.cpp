/*
 * Fills the three rows of a mission list from MissionManager. setInfoAll writes each row's text
 * and its mark from an earlier play; SetCompletedMission later changes the marks alone, so the
 * texts stay. A row that is not assigned is skipped.
 */
#include "game/match/LoadInfoMission.h"

#include "engine/content/Registry.h"
#include "game/match/MissionManager.h"
#include "game/match/MissionScript.h"

void LoadInfoMission::setInfoAll(const MissionManager& missions) {
  setInfoStart(missA.get(), missions.missAConfig);
  setInfoStart(missB.get(), missions.missBConfig);
  setInfoStart(missC.get(), missions.missCConfig);
}

void LoadInfoMission::setInfoStart(MissionScript* row, const MissionConfig& config) {
  if (!row) return;
  row->setInfo(config.text);
  row->setState(config.state);
}

void LoadInfoMission::SetCompletedMission(bool a, bool b, bool c) {
  if (missA) missA->setState(a);
  if (missB) missB->setState(b);
  if (missC) missC->setState(c);
}

TB_COMPONENT(LoadInfoMission) {
  type.field("missA", &LoadInfoMission::missA).field("missB", &LoadInfoMission::missB).field("missC", &LoadInfoMission::missC);
}
