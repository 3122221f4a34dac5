#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace tb {

class AudioClip;
class AudioSource;
class Runtime;
class SilentAudioBackend;

// Keeps every voice of one runtime: which source owns it, where in its clip it is, and
// whether it is paused or muted. Voice clocks follow Time::realtime (audio ignores the
// time scale), so headless runs and tests time sounds exactly as a window run would.
class AudioSystem : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  // The runtime's audio system, or null: without one, audio sources play nothing.
  static AudioSystem* of(Runtime& runtime);
  // Adds an audio system to the runtime (the app: the mixer; headless and tests: silent, the
  // default). Call it outside a frame: systems must not be added while the frame walks them.
  // A runtime that has one already keeps it, with its voices stopped and the new backend.
  static AudioSystem& install(Runtime& runtime, std::unique_ptr<AudioBackend> backend = nullptr);
  void setBackend(std::unique_ptr<AudioBackend> backend);

  AudioBackend& backend() { return *backend_; }
  // The recording backend, or null when sounds really play.
  SilentAudioBackend* silent();

  // Brings the voices up to Time::realtime: finished clips end, volume and mute changes apply.
  void update();
  void pollInput() override { update(); }
  void render() override { update(); }

  // Used by AudioSource.
  void play(AudioSource& source, const AudioClip& clip, bool loop, float volumeScale, bool oneShot);
  void stop(AudioSource& source);
  void setPaused(AudioSource& source, bool paused);
  bool isPlaying(const AudioSource& source);
  double time(const AudioSource& source);
  void sourceEnabled(AudioSource& source);
  void sourceDisabled(AudioSource& source);

  size_t voiceCount() const { return voices_.size(); }
  // Called by GlobalAudio on every live system.
  void globalPauseChanged(bool paused);
  static const std::vector<AudioSystem*>& live();

 private:
  struct Voice {
    VoiceId id;
    Ref<AudioSource> source;
    const AudioClip* clip;
    bool loop;
    bool oneShot;
    float volumeScale;
    double position = 0;
    bool paused = false;  // by its source; the global pause is applied on top
    float gain = 0;
  };
  struct Watched {
    Ref<AudioSource> source;
    bool muted;
  };

  float gainOf(const Voice& v) const;
  void record(AudioEventKind kind, const AudioSource* source, const Voice* voice);
  void endVoice(size_t index, bool cut);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::vector<Watched> sources_;
  static constexpr size_t kReservedVoices = 64;  // more voices than that at once only grow the list
  VoiceId nextVoice_ = 1;
  double clock_;
};

}  // namespace tb
