#pragma once
#include "engine/core/Component.h"

// The start trigger of a normal match: on its first frame it starts the countdown, then
// hides its own object.
class PanelMission : public tb::Behaviour {
 public:
  void start() override;
};
