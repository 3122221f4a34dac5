#pragma once
#include <string>

#include "engine/core/Component.h"

// The versus scene's end and pause panels. The match flow's calls exist so far; the rest
// arrives with the versus modes.
class SoloModeManager : public tb::Behaviour {
 public:
  static inline SoloModeManager* Instance = nullptr;

  void start() override {
    if (!Instance) Instance = this;
  }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Announces the winner, "1" or "2".
  void _OnEndGame(const std::string& /*player*/) {}
  void clickPause() {}
};
