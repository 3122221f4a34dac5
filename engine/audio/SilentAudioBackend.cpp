/*
 * Keeps voices in a map by id and audio events in a list instead of producing sound, so that
 * callers can ask what was started, what is still running and what would be heard.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace tb {

void SilentAudioBackend::startVoice(VoiceId id, const AudioClip& clip, bool loop, float gain, bool paused) {
  voices_[id] = Voice{clip.name(), loop, gain, paused};
}

void SilentAudioBackend::setVoiceGain(VoiceId id, float gain) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.gain = gain;
}

void SilentAudioBackend::setVoicePaused(VoiceId id, bool paused) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void SilentAudioBackend::record(const AudioEvent& e) {
  // Dropping the oldest 25000 at once, not one per call, keeps the costly shift of the vector
  // rare.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back(e);
}

int SilentAudioBackend::count(AudioEventKind kind, std::string_view clip) const {
  int n = 0;
  for (const AudioEvent& e : events_)
    if (e.kind == kind && (clip.empty() || e.clip == clip)) ++n;
  return n;
}

int SilentAudioBackend::audible(std::string_view clip) const {
  int n = 0;
  for (auto& [id, v] : voices_)
    if (v.clip == clip && !v.paused && v.gain > 0) ++n;
  return n;
}

}  // namespace tb
