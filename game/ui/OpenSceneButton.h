#pragma once
#include <string>

#include "engine/core/Component.h"

// Loads a scene by name: as a button's target, or on Escape / the gamepad's back button when
// openOnBack is set (the way out of the arena to the start screen).
class OpenSceneButton : public tb::Behaviour {
 public:
  std::string sceneName;
  bool openOnBack = false;
  void Open();
  void update() override;
};
