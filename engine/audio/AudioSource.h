#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace tb {

class AudioSystem;

// Plays clips from a scene object. Its main clip (play) restarts on each play; one-shots
// overlap it and each other. Stopping, pausing and muting act on all of them. Disabling
// the source or its object stops it, as does destroying it. Without an AudioSystem in the
// runtime a source plays nothing and isPlaying() is false.
class AudioSource : public Behaviour {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1.0f;  // 0..1; changes are heard from the next frame
  bool mute = false;    // muted voices keep running silently; changes are heard from the next frame
  bool playOnAwake = false;  // play the clip each time the source becomes enabled and active
  // Most one-shots heard at once from this source (0: no limit); a new one cuts the oldest,
  // so a flurry of blows cannot pile up past the mixer's headroom.
  int maxVoices = 0;

  // Starts `clip` from its beginning (a missing clip plays nothing) and resumes a paused source.
  void play();
  // Plays `oneShot` once at volume x volumeScale, on top of whatever plays; a null clip plays nothing.
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void stop();
  // Holds every voice of this source where it is; unPause carries on from there.
  void pause();
  void unPause();
  // True while any voice of this source runs and is not paused by pause(); the global
  // pause does not change it.
  bool isPlaying() const;
  // Seconds into the main clip; 0 when it is not playing.
  double time() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  AudioSystem* existingSystem() const;
};

}  // namespace tb
