#pragma once
#include "engine/core/Component.h"

// Sits in the app's first scene and hands over to the menu at build index 1.
class ChangeScene : public tb::Behaviour {
 public:
  void start() override;
};
