#pragma once
#include "engine/core/Component.h"

// Show-and-hide hooks that an animation calls when it ends.
class EventAnimBasic : public tb::Behaviour {
 public:
  void disableGo();
  void disableGoParent();
};
