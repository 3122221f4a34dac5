#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class Text;
}
class CompleteMissionScript;

// One row of a mission list: the mission's text and its tick or cross.
class MissionScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtMission;
  tb::Ref<CompleteMissionScript> completedMission;

  void setInfo(std::string_view text);
  void setState(bool met);
};
