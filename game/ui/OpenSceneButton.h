#pragma once
#include <string>

#include "engine/core/Component.h"

// A button target that loads a scene by name; the start screen's way into the fight.
class OpenSceneButton : public tb::Behaviour {
 public:
  std::string sceneName;
  void Open();
};
