#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

// On the mission panel shown before a match: after `showSeconds` of real time, or at once when
// the player presses its button, hides the panel and wakes the start trigger.
class MissionPanelStart : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> startTrigger;  // carries PanelMission; inactive until the start
  float showSeconds = 2.5f;

  void onEnable() override;
  void go();

 private:
  tb::Routine startLater();
};
