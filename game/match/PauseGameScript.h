#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The pause panel.
class PauseGameScript : public tb::Behaviour {
 public:
  static inline PauseGameScript* Instance = nullptr;
  std::array<tb::Ref<tb::SceneObject>, 3> blockItem;  // covers of the health, strength and kill boosters
  bool state = false;                                 // the endless scene

  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  void setStateBlock(bool a, bool b, bool c) {
    if (state) return;
    const bool show[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
      if (blockItem[i]) blockItem[i]->setActive(show[i]);
  }
};
