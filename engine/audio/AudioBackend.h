#pragma once
#include <cstdint>
#include <string>

namespace tb {

class AudioClip;

using VoiceId = uint64_t;

enum class AudioEventKind { Play, PlayOneShot, Stop, Pause, Resume, Mute, Unmute, Ended, PauseAll, ResumeAll };

// One thing that happened to the game's audio, as the audio system reports it to its backend.
struct AudioEvent {
  AudioEventKind kind;
  std::string clip;    // empty for source-wide and global events
  std::string source;  // the path of the source's object, empty for global events
  bool loop = false;
  float volume = 1;    // the voice's volume before muting
  double realtime = 0; // Time::realtime when it happened
};

// Where voices are heard. The audio system keeps each voice's clock itself; a backend
// only starts, stops, pauses and sets the gain of the voices it is told about.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // gain is already 0 for muted voices; paused voices start silent and hold their place.
  virtual void startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) = 0;
  // Cut at once.
  virtual void stopVoice(VoiceId id) = 0;
  // The voice's clip has run out; a backend may let its last samples finish.
  virtual void releaseVoice(VoiceId id) = 0;
  virtual void setVoiceGain(VoiceId id, float gain) = 0;
  virtual void setVoicePaused(VoiceId id, bool paused) = 0;
  // Whether record() keeps anything; the audio system builds no event for a backend that does not.
  virtual bool recordsEvents() const { return false; }
  virtual void record(const AudioEvent&) {}
};

}  // namespace tb
