#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MissionScript;
class MissionManager;
struct MissionConfig;

// One list of the level's three missions (before the match, and on the end screen).
class LoadInfoMission : public tb::Behaviour {
 public:
  tb::Ref<MissionScript> missA, missB, missC;

  // Every row's text and mark from the manager's missions as they stood before this match.
  void setInfoAll(const MissionManager& missions);
  void setInfoStart(MissionScript* row, const MissionConfig& config);
  void SetCompletedMission(bool a, bool b, bool c);
};
