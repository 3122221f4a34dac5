#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// Buttons that take presses only half a second of game time after their panel shows, so a
// press meant for the panel before cannot land on them.
class ActiveBtn : public tb::Behaviour {
 public:
  std::vector<tb::Ref<tb::Button>> btns;

  void onEnable() override;
  void DD();
};
