#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Hides its object a fixed time after it is shown (a fighter's health bar).
class DeactiveHealth : public tb::Behaviour {
 public:
  float delaytime = 1.0f;  // scaled seconds

  void onEnable() override;

 private:
  tb::Routine hideLater();
};
