#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace tb {

// The named steering axes "Horizontal", "Vertical" (player one) and "Horizontal2",
// "Vertical2" (player two), each in -1..1, refreshed once per frame from the sources.
class Input {
 public:
  // 0 for an unknown name.
  static float axis(std::string_view name);
  // Written by the input sources (keyboard, gamepad, touch joystick, autopilot) and tests.
  static void setAxis(std::string_view name, float value);
  static void resetForTests();
};

}  // namespace tb
