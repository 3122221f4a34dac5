#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace tb {

// Plays voices on SDL2_mixer channels. Each clip becomes one mixer chunk, made on first play;
// the clips are synthesized on a worker thread as soon as the device opens. The mixer library
// itself loads on the first open.
class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Opens the audio device; null, with a log line, when there is none.
  static std::unique_ptr<MixerAudioBackend> open();
  ~MixerAudioBackend() override;

  void startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) override;
  void stopVoice(VoiceId id) override;
  void releaseVoice(VoiceId id) override;
  void setVoiceGain(VoiceId id, float gain) override;
  void setVoicePaused(VoiceId id, bool paused) override;

 private:
  struct Mixer;
  static const Mixer* mixer(std::string& error);
  explicit MixerAudioBackend(const Mixer& mix) : mix_(mix) {}
  Mix_Chunk* chunkFor(const AudioClip& clip);
  int channelOf(VoiceId id) const;  // -1 when the voice holds none

  const Mixer& mix_;
  std::map<const AudioClip*, Mix_Chunk*> chunks_;
  std::array<VoiceId, kChannels> voiceOn_{};  // which voice each channel plays (0: none), so playing allocates nothing
  bool startedSubsystem_ = false;
  std::thread synth_;
};

}  // namespace tb
