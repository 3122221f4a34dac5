#pragma once
#include "engine/core/Component.h"

// The match manager. Its start, pause and end screens arrive with the match flow.
class GUIManager : public tb::Behaviour {
 public:
  static inline GUIManager* Instance = nullptr;
  bool modeBoxer = false;
  bool TwoPlayerSolo = false;

  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // The lose screen, shown 5 s after the player's death; arrives with the match flow.
  void OnLose() {}
  void click_UnPause();
};
