/*
 * Builds the level's three missions when the match scene wakes and judges them when
 * _setAllMisssion is called. The saved flags read in awake decide both the marks first listed and
 * which missions still need judging. Each mission met is worth one star, and the total is stored
 * as the level's state, which the level grid reads back. RAMMode must therefore hold the mode and
 * level before this component wakes.
 */
#include "game/match/MissionManager.h"


#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/BoosterManager.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/LoadInfoMission.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"

using tb::Preferences;

// A mode key "m" and level "3" give "m3MissionA". The bare "m3" holds the level's stars, so the
// suffix keeps the two apart.
std::string MissionManager::missionKey(std::string_view mission) {
  return RAMMode::nameMode + RAMMode::nameLevel + std::string(mission);
}

std::string MissionManager::shortNumber(float value) { return tb::shortestText(value); }

void MissionManager::awake() {
  aCur = Preferences::getInt(missionKey("MissionA")) == 1;
  bCur = Preferences::getInt(missionKey("MissionB")) == 1;
  cCur = Preferences::getInt(missionKey("MissionC")) == 1;
  if (!Instance || Instance->destroyed()) Instance = this;
  a = b = c = false;
  missAConfig = {"Kill all enemies", aCur, 0};
  missBConfig = {"Don't use any booster", bCur, 0};
  // Any kind other than HEALTH_LEFT makes the third mission the timed one. The first two missions
  // are fixed, whatever missA and missB hold.
  missC_is_2 = missC != MISSION::HEALTH_LEFT;
  if (!missC_is_2)
    missCConfig = {"> " + shortNumber(rate_health_left) + "% health left", cCur, rate_health_left};
  else
    missCConfig = {"Complete in " + shortNumber(completeInSeconds) + " seconds", cCur, completeInSeconds};
  // The lists copy from the configs, so all three must be filled by now.
  for (auto& list : loadInfo)
    if (list) list->setInfoAll(*this);
}

void MissionManager::onDestroy() {
  // Clears the pointer only if it is still this object, so a manager that has since taken over
  // stays registered.
  if (Instance == this) Instance = nullptr;
}

void MissionManager::_setAllMisssion(bool save, std::string_view modeKey, std::string_view levelText) {
  _nameMode = modeKey;
  _nameLevel = levelText;
  checkMissionCompleted(save);
  for (auto& list : loadInfo)
    if (list) list->SetCompletedMission(a, b, c);
}

void MissionManager::checkMissionCompleted(bool save) {
  // A mission met in an earlier play counts again without being judged, so stars add up over
  // plays: A from before and C now make two.
  if (aCur) {
    a = true;
  } else {
    a = EnemiesManager::Instance && EnemiesManager::Instance->killAllEnemy();
    if (a && save) Preferences::setInt(missionKey("MissionA"), 1);
  }
  if (bCur) {
    b = true;
  } else {
    b = !BoosterManager::UsedSkill;
    if (b && save) Preferences::setInt(missionKey("MissionB"), 1);
  }
  if (cCur) {
    c = true;
  } else {
    // Without a player the health counts as 0. The comparison below is strict: with a threshold of
    // 30, 30 percent left fails and 31 passes.
    const int healthLeft = PlayerMovement::Instance ? PlayerMovement::Instance->perHealthLeft() : 0;
    tb::Log::info("perHealthLeft@" + std::to_string(healthLeft));
    if (!missC_is_2)
      c = rate_health_left < static_cast<float>(healthLeft);
    else
      c = GUIScreenSpace::Instance &&
          GUIScreenSpace::Instance->checkCompleteInSeconds(static_cast<int>(missCConfig.special));
    if (c && save) Preferences::setInt(missionKey("MissionC"), 1);
  }
  const int stars = int(a) + int(b) + int(c);
  tb::Log::info(_nameMode + _nameLevel + "sdasdasdasdasdasdasdas0");
  if (!save) return;
  const std::string levelKey = _nameMode + _nameLevel;
  // The stored stars only go up: 3 replaces 2, but 1 leaves 2 alone.
  const int state = Preferences::getInt(levelKey);
  // No stars never overwrites an open level's 4: that would lock it.
  if (stars > 0 && (state == 4 || state < stars)) Preferences::setInt(levelKey, stars);
  // The coins follow the full star count, earlier missions included: two stars pay 20.
  if (RAMMode::replay) {
    CoinManager::AddCoin(10 * stars);
    CoinManager::UpCoin();
  } else {
    Preferences::flush();  // the new flags too, not only when the stars change
  }
}

TB_COMPONENT(MissionManager) {
  type.field("missA", &MissionManager::missA)
      .field("missB", &MissionManager::missB)
      .field("missC", &MissionManager::missC)
      .field("rate_health_left", &MissionManager::rate_health_left)
      .field("completeInSeconds", &MissionManager::completeInSeconds)
      .field("loadInfo", &MissionManager::loadInfo);
}
