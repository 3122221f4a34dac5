#pragma once
#include "engine/core/System.h"

namespace tb {
class Runtime;
}

// Steers player one toward the nearest living enemy, for headless runs (--autopilot).
// It writes the same axes a joystick would, at the input step of each frame.
class Autopilot : public tb::System {
 public:
  explicit Autopilot(tb::Runtime& runtime) : runtime_(runtime) {}
  void pollInput() override;

 private:
  tb::Runtime& runtime_;
};
