/*
 * Times the mission panel: each time it is enabled a wait of showSeconds begins, and both the end
 * of that wait and the registered go method lead to the same hand-over.
 */
#include "game/match/MissionPanelStart.h"

#include "engine/content/Registry.h"

void MissionPanelStart::onEnable() { startRoutine(startLater()); }

// Real time: the match is frozen while the missions show.
tb::Routine MissionPanelStart::startLater() {
  co_await tb::waitRealSeconds(showSeconds);
  go();
}

void MissionPanelStart::go() {
  if (startTrigger) startTrigger->setActive(true);
  object().setActive(false);
}

TB_COMPONENT(MissionPanelStart) {
  type.field("startTrigger", &MissionPanelStart::startTrigger)
      .field("showSeconds", &MissionPanelStart::showSeconds)
      .method("go", &MissionPanelStart::go);
}
