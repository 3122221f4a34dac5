#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// A marker over the player that shows for three seconds of game time each time it is enabled;
// a frozen or paused game holds it on screen.
class PlayerIndication : public tb::Behaviour {
 public:
  void onEnable() override;

 private:
  tb::Routine showForAWhile();
};
