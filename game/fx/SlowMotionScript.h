#pragma once
#include "engine/core/Component.h"

// The game clock's slow motion and zoom. Only the calls of the fighters exist so far; the
// rest arrives with the slow-motion subsystem.
class SlowMotionScript : public tb::Behaviour {
 public:
  static inline SlowMotionScript* Instance = nullptr;

  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void _SlowOnHit() {}
  void _slowOnDeath() {}
  void SetCamNormal() {}
};
