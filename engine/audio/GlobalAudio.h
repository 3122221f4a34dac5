#pragma once

namespace tb {

// The process-wide audio switches: a pause that silences every voice at once and holds
// its place, and a master volume. Not stored anywhere; they last for the process.
class GlobalAudio {
 public:
  // Pauses or resumes every voice of every audio system now; voices started while paused start paused.
  static void setPaused(bool paused);
  static bool paused() { return paused_; }
  // 0..1, applied on top of every source's volume.
  static void setVolume(float volume);
  static float volume() { return volume_; }
  static void resetForTests();

 private:
  static inline bool paused_ = false;
  static inline float volume_ = 1.0f;
};

}  // namespace tb
