#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The music of a scene: a looping background track and the countdown of a match's start.
class MusicManager : public tb::Behaviour {
 public:
  static inline MusicManager* Instance = nullptr;

  std::vector<const tb::AudioClip*> clipsBG;  // the background tracks
  tb::Ref<tb::AudioSource> adCountTime;       // the countdown sound
  tb::Ref<tb::AudioSource> admusicBG;         // the background track

  void onEnable() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // Restarts the countdown sound from its beginning.
  void PlayClip();
  // Starts a background track, looping. The pick leaves out the last of several tracks, so a
  // list can hold a track that only another scene's player chooses.
  void playClipBG();
  void stopMusic();
};
