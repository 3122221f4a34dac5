#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The music player of a scene. The match flow's calls exist so far; the tracks arrive with
// the audio settings subsystem.
class MusicManager : public tb::Behaviour {
 public:
  static inline MusicManager* Instance = nullptr;

  tb::Ref<tb::AudioSource> adCountTime;  // the countdown sound
  tb::Ref<tb::AudioSource> admusicBG;    // the background track

  void onEnable() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  void PlayClip() {}
  void playClipBG() {}
  void stopMusic() {}
};
