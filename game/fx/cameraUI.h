#pragma once
#include "engine/core/Component.h"

// Puts the canvas of its object among the world's sprites, drawn by the main camera in the
// sorting layer "MyCanvas" at order 500.
class cameraUI : public tb::Behaviour {
 public:
  void start() override;
};
