#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace tb {
namespace {
int mixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::warning(std::string("audio: no audio device (") + SDL_GetError() + "), sounds are off");
      return nullptr;
    }
    b->startedSubsystem_ = true;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::warning(std::string("audio: cannot open the audio device (") + Mix_GetError() + "), sounds are off");
    if (b->startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
#ifdef __EMSCRIPTEN__
  // A page without worker threads makes them now, while it loads, rather than at first play.
  for (const AudioClip* c : AudioClip::all()) c->samples();
#else
  b->synth_ = std::thread([clips = AudioClip::all()] {
    for (const AudioClip* c : clips) c->samples();
  });
#endif
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  if (synth_.joinable()) synth_.join();
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  // Going through a WAV image lets the mixer convert to whatever format the device took.
  std::vector<uint8_t> wav = clip.wavBytes();
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) Log::error("audio: cannot prepare clip \"" + clip.name() + "\": " + Mix_GetError());
  chunks_[&clip] = chunk;
  return chunk;
}

void MixerAudioBackend::startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) {
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) {
    Log::debug("audio: all mixer channels busy, \"" + clip.name() + "\" not heard");
    return;
  }
  Mix_Volume(channel, paused ? 0 : mixVolume(gain));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::debug("audio: cannot play \"" + clip.name() + "\": " + Mix_GetError());
    return;
  }
  if (paused) {
    Mix_Pause(channel);
    Mix_Volume(channel, mixVolume(gain));
  }
  // A channel freed early by the mixer may be reused: the newest voice owns it.
  if (channel < kChannels) voiceOn_[static_cast<size_t>(channel)] = id;
}

int MixerAudioBackend::channelOf(VoiceId id) const {
  for (size_t i = 0; i < voiceOn_.size(); ++i)
    if (voiceOn_[i] == id) return static_cast<int>(i);
  return -1;
}

void MixerAudioBackend::stopVoice(VoiceId id) {
  if (int channel = channelOf(id); channel >= 0) {
    Mix_HaltChannel(channel);
    voiceOn_[static_cast<size_t>(channel)] = 0;
  }
}

void MixerAudioBackend::releaseVoice(VoiceId id) {
  if (int channel = channelOf(id); channel >= 0) voiceOn_[static_cast<size_t>(channel)] = 0;
}

void MixerAudioBackend::setVoiceGain(VoiceId id, float gain) {
  if (int channel = channelOf(id); channel >= 0) Mix_Volume(channel, mixVolume(gain));
}

void MixerAudioBackend::setVoicePaused(VoiceId id, bool paused) {
  if (int channel = channelOf(id); channel >= 0) {
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
  }
}

}  // namespace tb
