#pragma once
#include "engine/core/Component.h"

// Music and sound effects of a scene. Only the calls of the fighters exist so far; the
// rest arrives with the audio settings subsystem.
class SoundManager : public tb::Behaviour {
 public:
  static inline SoundManager* Instance = nullptr;

  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void playClipDame() {}
  void playClip_Dead() {}
};
