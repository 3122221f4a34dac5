#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/progress/ButtonMode.h"

// On the container of the mode buttons: writes the stars of every mode shown as the total.
class AutoTakeTotalStar : public tb::Behaviour {
 public:
  std::vector<ButtonMode*> bttnMode;

  void start() override;
};
