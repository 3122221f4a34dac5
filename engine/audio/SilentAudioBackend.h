#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tb {

// Plays nothing and remembers everything: the backend of headless runs and tests.
class SilentAudioBackend : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    bool loop = false;
    float gain = 1;
    bool paused = false;
  };

  void startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) override;
  void stopVoice(VoiceId id) override { voices_.erase(id); }
  void releaseVoice(VoiceId id) override { voices_.erase(id); }
  void setVoiceGain(VoiceId id, float gain) override;
  void setVoicePaused(VoiceId id, bool paused) override;
  // Keeps the latest kMaxEvents, so a long headless run does not grow without end.
  bool recordsEvents() const override { return true; }
  void record(const AudioEvent& e) override;
  static constexpr size_t kMaxEvents = 50000;

  const std::vector<AudioEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  // Events of one kind, optionally only those of one clip.
  int count(AudioEventKind kind, std::string_view clip = {}) const;
  const std::map<VoiceId, Voice>& voices() const { return voices_; }
  // Voices of this clip that are running, unpaused and not silent.
  int audible(std::string_view clip) const;

 private:
  std::vector<AudioEvent> events_;
  std::map<VoiceId, Voice> voices_;
};

}  // namespace tb
