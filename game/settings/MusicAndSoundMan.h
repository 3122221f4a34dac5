#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Applies the music, sound and vibration settings to the audio sources under it: sources on
// objects tagged "MUSIC" follow "MUSIC", every other one follows "SOUND".
class MusicAndSoundMan : public tb::Behaviour {
 public:
  static inline MusicAndSoundMan* Instance = nullptr;

  std::vector<tb::Ref<tb::AudioSource>> AD;
  bool isMusic = false;
  bool isSound = false;

  // Collects the sources and applies the settings, so every scene starts with them.
  void onEnable() override;
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void changeInfo();
};
