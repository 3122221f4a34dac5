#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"

namespace tb {

// A sound as 16-bit PCM at kSampleRate, interleaved when stereo. Synthesized clips
// know their length at once and render their samples the first time they are asked,
// so headless runs that only time sounds never pay for synthesis.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;
  using Renderer = std::function<std::vector<int16_t>()>;

  AudioClip(std::string name, int channels, int64_t frames, Renderer render);
  AudioClip(std::string name, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  // Length in seconds.
  double length() const { return static_cast<double>(frames_) / kSampleRate; }
  // Renders on first use (safe from any thread); frames() * channels() values.
  const std::vector<int16_t>& samples() const;
  bool rendered() const { return rendered_.load(); }

  // A RIFF/WAVE file image of the samples.
  std::vector<uint8_t> wavBytes() const;
  // False (with a log line) when the file cannot be written.
  bool writeWav(const std::filesystem::path& file) const;

  // A clip of the process-wide library by name: the synthesized recipes, then any loaded clip.
  // Null for an unknown name.
  static const AudioClip* find(std::string_view name);
  // Every name find() knows, sorted.
  static std::vector<std::string> names();
  // Every clip of the library, in name order.
  static std::vector<const AudioClip*> all();
  // Reads a WAV file (any format SDL reads) and adds it to the library under `name`,
  // converted to 16-bit at kSampleRate. Null, with a log line naming the file, on failure.
  static const AudioClip* loadWav(std::string name, const std::filesystem::path& file);

 private:
  std::string name_;
  int channels_;
  int64_t frames_;
  Renderer render_;
  mutable std::vector<int16_t> samples_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> rendered_ = false;
};

// Content names a clip by its library name: "clip": "hit".
template <>
struct FieldReader<const AudioClip*> {
  static std::string read(const Json& j, const AudioClip*& v, BindContext&) {
    if (j.is_null()) {
      v = nullptr;
      return "";
    }
    if (!j.is_string()) return "expected an audio clip name";
    v = AudioClip::find(j.get<std::string>());
    if (v) return "";
    std::string all;
    for (const std::string& n : AudioClip::names()) all += (all.empty() ? "" : ", ") + n;
    return "unknown audio clip \"" + j.get<std::string>() + "\" (one of: " + all + ")";
  }
};

}  // namespace tb
