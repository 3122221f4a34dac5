#pragma once
#include "engine/core/Component.h"

// A first scene that shows itself for a moment, then hands over to the menu by name.
class SceneSwitcher : public tb::Behaviour {
 public:
  void start() override;
  void DD();
};
