#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The in-match HUD. Only what the fighters call exists so far; the rest arrives with the
// HUD subsystem.
class GUIScreenSpace : public tb::Behaviour {
 public:
  static inline GUIScreenSpace* Instance = nullptr;

  tb::Ref<tb::SceneObject> GUIPlay;   // container of the play controls
  tb::Ref<tb::SceneObject> btnPause;  // the pause button
  float timer = 0;                    // scaled seconds of fight

  bool checkCompleteInSeconds(int seconds) const { return timer <= static_cast<float>(seconds); }

  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void setTextOnLose() {}
  void setTextSoloMode(const std::string&) {}
};
