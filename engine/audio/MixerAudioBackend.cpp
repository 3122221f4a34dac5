/*
 * Plays voices through SDL_mixer, whose functions it calls through a table of pointers. open()
 * obtains the table, opens the device and has the clips synthesized ahead of use. startVoice turns
 * a clip into a cached chunk, takes a free channel and notes the voice's id in voiceOn_. The other
 * voice calls look the id up there and do nothing when it holds no channel, so a sound that could
 * not start needs no special handling by callers.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace tb {

// The mixer functions the backend calls. The browser build links the mixer in; elsewhere it
// is loaded when audio first opens, so runs without sound never load it or its codecs.
struct MixerAudioBackend::Mixer {
  // The browser build fills these by position, so the order here must match its initializer list.
  // decltype takes each signature from the mixer's header.
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_GroupAvailable) groupAvailable = nullptr;
  decltype(&Mix_PlayChannelTimed) playChannel = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  decltype(&Mix_Pause) pause = nullptr;
  decltype(&Mix_Resume) resume = nullptr;
};

namespace {
int mixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

// Null, with the reason in `error`, when the mixer library or one of its functions is missing.
const MixerAudioBackend::Mixer* MixerAudioBackend::mixer(std::string& error) {
  // Both statics last for the process: loading is tried once, and later calls return the same
  // table or the same failure. `why` must come first because the lambda writes to it.
  static std::string why;
  static const Mixer* loaded = [] () -> const Mixer* {
    static Mixer m;
#ifdef __EMSCRIPTEN__
    m = {&Mix_OpenAudio, &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_LoadWAV_RW, &Mix_FreeChunk, &Mix_GroupAvailable,
         &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume, &Mix_Pause, &Mix_Resume};
#else
    SharedLibrary lib = SharedLibrary::open(
        {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"}, why);
    lib.load(m.openAudio, "Mix_OpenAudio", why);
    lib.load(m.closeAudio, "Mix_CloseAudio", why);
    lib.load(m.allocateChannels, "Mix_AllocateChannels", why);
    lib.load(m.loadWav, "Mix_LoadWAV_RW", why);
    lib.load(m.freeChunk, "Mix_FreeChunk", why);
    lib.load(m.groupAvailable, "Mix_GroupAvailable", why);
    lib.load(m.playChannel, "Mix_PlayChannelTimed", why);
    lib.load(m.haltChannel, "Mix_HaltChannel", why);
    lib.load(m.volume, "Mix_Volume", why);
    lib.load(m.pause, "Mix_Pause", why);
    lib.load(m.resume, "Mix_Resume", why);
#endif
    return why.empty() ? &m : nullptr;
  }();
  error = why;
  return loaded;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
  std::string error;
  const Mixer* mix = mixer(error);
  if (!mix) {
    Log::warning("audio: cannot load the mixer (" + error + "), sounds are off");
    return nullptr;
  }
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend(*mix));
  // Started only if nobody else has, and remembered, so that an audio subsystem begun elsewhere is
  // left running.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::warning(std::string("audio: no audio device (") + SDL_GetError() + "), sounds are off");
      return nullptr;
    }
    b->startedSubsystem_ = true;
  }
  if (mix->openAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::warning(std::string("audio: cannot open the audio device (") + Mix_GetError() + "), sounds are off");
    if (b->startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix->allocateChannels(kChannels);
#ifdef __EMSCRIPTEN__
  // A page without worker threads makes them now, while it loads, rather than at first play.
  for (const AudioClip* c : AudioClip::all()) c->samples();
#else
  // The thread holds its own copy of the clip list and doesn't touch the backend object.
  b->synth_ = std::thread([clips = AudioClip::all()] {
    for (const AudioClip* c : clips) c->samples();
  });
#endif
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  // The join comes first because destroying a joinable std::thread ends the program; it waits
  // until the clips are synthesized. Halting all channels (-1) then ensures that no chunk is
  // playing when it is freed, and the device closes last.
  if (synth_.joinable()) synth_.join();
  mix_.haltChannel(-1);
  for (auto& [clip, chunk] : chunks_) mix_.freeChunk(chunk);
  mix_.closeAudio();
  if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Chunks are keyed by the clip's address, so a clip must outlive the backend. A failure is stored
// as null too: it is logged once and not tried again.
Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  // Going through a WAV image lets the mixer convert to whatever format the device took.
  std::vector<uint8_t> wav = clip.wavBytes();
  // The final 1 makes the mixer free the SDL stream. The chunk has its own samples, so `wav` may
  // go at return.
  Mix_Chunk* chunk = mix_.loadWav(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) Log::error("audio: cannot prepare clip \"" + clip.name() + "\": " + Mix_GetError());
  chunks_[&clip] = chunk;
  return chunk;
}

void MixerAudioBackend::startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) {
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  // Asks for any free channel. With none left the new sound is dropped; no playing voice is cut
  // off for it.
  int channel = mix_.groupAvailable(-1);
  if (channel < 0) {
    Log::debug("audio: all mixer channels busy, \"" + clip.name() + "\" not heard");
    return;
  }
  // A voice that starts paused begins at volume 0, so nothing is heard between play and pause; its
  // real volume is set once it is paused, ready for resuming.
  mix_.volume(channel, paused ? 0 : mixVolume(gain));
  if (mix_.playChannel(channel, chunk, loop ? -1 : 0, -1) < 0) {
    Log::debug("audio: cannot play \"" + clip.name() + "\": " + Mix_GetError());
    return;
  }
  if (paused) {
    mix_.pause(channel);
    mix_.volume(channel, mixVolume(gain));
  }
  // A channel freed early by the mixer may be reused: the newest voice owns it.
  if (channel < kChannels) voiceOn_[static_cast<size_t>(channel)] = id;
}

// Ids must be nonzero, as 0 marks an unused channel and would match one.
int MixerAudioBackend::channelOf(VoiceId id) const {
  for (size_t i = 0; i < voiceOn_.size(); ++i)
    if (voiceOn_[i] == id) return static_cast<int>(i);
  return -1;
}

void MixerAudioBackend::stopVoice(VoiceId id) {
  if (int channel = channelOf(id); channel >= 0) {
    mix_.haltChannel(channel);
    voiceOn_[static_cast<size_t>(channel)] = 0;
  }
}

// Forgets the voice without halting its channel, so a later call with this id can't affect the
// next sound there.
void MixerAudioBackend::releaseVoice(VoiceId id) {
  if (int channel = channelOf(id); channel >= 0) voiceOn_[static_cast<size_t>(channel)] = 0;
}

void MixerAudioBackend::setVoiceGain(VoiceId id, float gain) {
  if (int channel = channelOf(id); channel >= 0) mix_.volume(channel, mixVolume(gain));
}

void MixerAudioBackend::setVoicePaused(VoiceId id, bool paused) {
  if (int channel = channelOf(id); channel >= 0) {
    if (paused) mix_.pause(channel);
    else mix_.resume(channel);
  }
}

}  // namespace tb
