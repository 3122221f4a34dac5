#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LoadInfoMission;

enum class MISSION : int32_t { KILL_ALL = 0, DO_NOT_USE_BOOSTER = 1, HEALTH_LEFT = 2, COMPLETE_IN = 3 };
TB_ENUM_NAMES(MISSION, "KILL_ALL", "DO_NOT_USE_BOOSTER", "HEALTH_LEFT", "COMPLETE_IN");

// One mission as the lists show it.
struct MissionConfig {
  std::string text;
  bool state = false;  // met in an earlier play of this level
  float special = 0;   // the threshold or the seconds of the third mission
};

// The three missions of the level being played: lists them with their earlier results,
// judges them when the match ends, and on a win saves the flags, the stars and the replay coins.
class MissionManager : public tb::Behaviour {
 public:
  static inline MissionManager* Instance = nullptr;

  MISSION missA = MISSION::KILL_ALL;
  MISSION missB = MISSION::DO_NOT_USE_BOOSTER;
  MISSION missC = MISSION::HEALTH_LEFT;
  float rate_health_left = 30.0f;   // percent
  float completeInSeconds = 15.0f;  // seconds
  MissionConfig missAConfig, missBConfig, missCConfig;
  bool aCur = false, bCur = false, cCur = false;
  bool a = false, b = false, c = false;
  std::vector<tb::Ref<LoadInfoMission>> loadInfo;
  bool missC_is_2 = false;
  std::string _nameMode, _nameLevel;

  void awake() override;
  void onDestroy() override;

  // Judges the missions (saving only when `save`) and shows the result on both lists.
  void _setAllMisssion(bool save, std::string_view modeKey, std::string_view levelText);
  void checkMissionCompleted(bool save);
  const MissionConfig& infoMissionA() const { return missAConfig; }
  const MissionConfig& infoMissionB() const { return missBConfig; }
  const MissionConfig& infoMissionC() const { return missCConfig; }

  // The mission flag key of the level in RAMMode, for "MissionA", "MissionB" or "MissionC".
  static std::string missionKey(std::string_view mission);
  // 30.0 as "30", 12.5 as "12.5".
  static std::string shortNumber(float value);
};
