#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's label of the stars earned over every mode.
class TotalStarLabel : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtStar;

  void update() override;

 private:
  int shown_ = -1;
};
