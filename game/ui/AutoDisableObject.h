#pragma once
#include "engine/core/Component.h"

// Hides the object above it, for an animation's last frame or a close control.
class AutoDisableObject : public tb::Behaviour {
 public:
  void disableGameObjectParent();
};
