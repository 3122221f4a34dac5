#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchJoystick.h"

// The joystick's base follows the finger: while the primary pointer steers the joystick,
// the base sits where that pointer went down.
class SettingCanvasByTarn : public tb::Behaviour {
 public:
  tb::Ref<tb::TouchJoystick> JoystickMain;

  void update() override;
};
