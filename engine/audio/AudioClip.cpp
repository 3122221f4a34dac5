/*
 * Holds the process-wide set of sounds, keyed by name, and turns sounds to and from WAV data. The
 * set is built from the clip recipes on first use and loading a WAV file adds to it; entries are
 * not removed or replaced, so pointers handed out stay good. A recipe clip carries a known length
 * and a render function that runs when the samples are first wanted, while a loaded clip arrives
 * with its samples ready.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "engine/audio/ClipRecipes.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace tb {
namespace {

// Clips live for the whole process, so components may hold plain pointers to them.
struct Library {
  // The transparent comparator lets find() look up a string_view without building a string. Each
  // clip sits behind a unique_ptr because its once_flag can be neither copied nor moved.
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
  Library() {
    for (const ClipRecipe& r : clipRecipes())
      clips.emplace(r.name, std::make_unique<AudioClip>(r.name, r.channels, r.frames, r.render));
  }
};

Library& library() {
  static Library lib;
  return lib;
}

// Low byte first, whatever the host's byte order: 0x1234 goes out as 34 12.
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v & 0xff));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, uint16_t(v & 0xffff));
  put16(out, uint16_t(v >> 16));
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int64_t frames, Renderer render)
    : name_(std::move(name)), channels_(channels), frames_(frames), render_(std::move(render)) {}

// frames_ is declared before samples_, so the size is read before the vector is moved away; ten
// stereo values make five frames. With rendered_ set, samples() leaves the empty render_ alone.
AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(channels),
      frames_(static_cast<int64_t>(samples.size()) / std::max(1, channels)),
      samples_(std::move(samples)),
      rendered_(true) {}

const std::vector<int16_t>& AudioClip::samples() const {
  std::call_once(once_, [this] {
    if (rendered_) return;
    samples_ = render_();
    // The length was promised before rendering, so a short render is padded with silence and a
    // long one cut: 100 stereo frames give exactly 200 values.
    samples_.resize(static_cast<size_t>(frames_ * channels_), 0);
    rendered_ = true;
  });
  return samples_;
}

std::vector<uint8_t> AudioClip::wavBytes() const {
  const std::vector<int16_t>& s = samples();
  uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) out.push_back(uint8_t(c));
  // Counts the bytes after this field: 36 of header plus the samples, so one second of mono gives
  // 36 + 88200 = 88236.
  put32(out, 36 + dataBytes);
  for (char c : std::string_view("WAVEfmt ")) out.push_back(uint8_t(c));
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, uint16_t(channels_));
  put32(out, kSampleRate);
  put32(out, uint32_t(kSampleRate * channels_ * 2));
  put16(out, uint16_t(channels_ * 2));
  put16(out, 16);
  for (char c : std::string_view("data")) out.push_back(uint8_t(c));
  put32(out, dataBytes);
  for (int16_t v : s) put16(out, static_cast<uint16_t>(v));
  return out;
}

bool AudioClip::writeWav(const std::filesystem::path& file) const {
  std::vector<uint8_t> bytes = wavBytes();
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) {
    Log::error("audio: could not write " + file.string());
    return false;
  }
  return true;
}

const AudioClip* AudioClip::find(std::string_view name) {
  auto& clips = library().clips;
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioClip::names() {
  std::vector<std::string> out;
  for (auto& [n, c] : library().clips) out.push_back(n);
  return out;
}

std::vector<const AudioClip*> AudioClip::all() {
  std::vector<const AudioClip*> out;
  for (auto& [n, c] : library().clips) out.push_back(c.get());
  return out;
}

const AudioClip* AudioClip::loadWav(std::string name, const std::filesystem::path& file) {
  if (find(name)) {  // clips are never replaced: components may point at the old one
    Log::error("audio: a clip named \"" + name + "\" exists already; " + file.string() + " not loaded");
    return nullptr;
  }
  SDL_AudioSpec wavSpec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  std::string data, error;
  if (!Files::read(file.string(), data, error)) {
    Log::error("audio: cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, &wavSpec, &buf, &len)) {
    Log::error("audio: cannot read " + file.string() + ": " + SDL_GetError());
    return nullptr;
  }
  // Mono stays mono and anything wider is converted to stereo, so six channels become two.
  int channels = std::clamp<int>(wavSpec.channels, 1, 2);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavSpec.format, wavSpec.channels, wavSpec.freq, AUDIO_S16SYS, Uint8(channels), kSampleRate) < 0) {
    Log::error("audio: cannot convert " + file.string() + ": " + SDL_GetError());
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // SDL converts in place, so the buffer must have room for len_mult times the input.
  std::vector<Uint8> work(size_t(len) * size_t(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    Log::error("audio: cannot convert " + file.string() + ": " + SDL_GetError());
    return nullptr;
  }
  // len_cvt is the size after a conversion; without one the input length stands.
  size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
  std::vector<int16_t> samples(bytes / 2);
  std::memcpy(samples.data(), work.data(), samples.size() * 2);
  auto clip = std::make_unique<AudioClip>(std::move(name), channels, std::move(samples));
  const AudioClip* raw = clip.get();
  // name was moved into the clip above, so the key is copied from the clip itself.
  library().clips.emplace(raw->name(), std::move(clip));
  return raw;
}

}  // namespace tb
