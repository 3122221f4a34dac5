#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The endless scene's enemy spawner. Only the fighters' call exists so far; the rest
// arrives with the endless mode.
class EndlessModeManager : public tb::Behaviour {
 public:
  static inline EndlessModeManager* Instance_ = nullptr;

  void awake() override { Instance_ = this; }
  void onDestroy() override {
    if (Instance_ == this) Instance_ = nullptr;
  }

  int count = 0;  // kills of the endless run

  void _GetEnemy(tb::Vec3) {}
};
