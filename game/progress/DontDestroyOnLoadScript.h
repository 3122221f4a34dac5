#pragma once
#include "engine/core/Component.h"

// Keeps its object (a root) alive across every later scene load.
class DontDestroyOnLoadScript : public tb::Behaviour {
 public:
  void awake() override;
};
