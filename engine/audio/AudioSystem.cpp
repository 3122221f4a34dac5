/*
 * Tracks the playing voices of a runtime against real time and tells the backend what to start,
 * stop, hold or make louder. Most operations first run update(), which moves every voice on by the
 * time since the last call and ends those that ran out, so they act on current state. Voices sit
 * in starting order, which the one-shot limit relies on. The process-wide pause and volume reach
 * each system through a list that systems join on construction and leave on destruction.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/GlobalAudio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tb {
namespace {
std::vector<AudioSystem*>& liveSystems() {
  static std::vector<AudioSystem*> systems;
  return systems;
}
}  // namespace

TB_PROCESS_RECORD(GlobalAudio);

void GlobalAudio::setPaused(bool paused) {
  // Without this check a repeated call would record a second PauseAll or ResumeAll event.
  if (paused == paused_) return;
  paused_ = paused;
  for (AudioSystem* s : liveSystems()) s->globalPauseChanged(paused);
}

void GlobalAudio::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
  // update() recomputes each voice's gain, so the new volume reaches the backends without waiting
  // for a frame.
  for (AudioSystem* s : liveSystems()) s->update();
}

void GlobalAudio::resetForTests() {
  setPaused(false);
  setVolume(1.f);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(std::move(backend)), clock_(Time::realtime) {
  voices_.reserve(kReservedVoices);
  liveSystems().push_back(this);
}

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_) backend_->stopVoice(v.id);
  std::erase(liveSystems(), this);
}

const std::vector<AudioSystem*>& AudioSystem::live() { return liveSystems(); }

AudioSystem* AudioSystem::of(Runtime& runtime) { return runtime.system<AudioSystem>(); }

AudioSystem& AudioSystem::install(Runtime& runtime, std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  if (AudioSystem* existing = of(runtime)) {
    existing->setBackend(std::move(backend));
    return *existing;
  }
  return *runtime.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend must hear of the stops before it is replaced, as the new one knows none of
  // these voice ids.
  for (Voice& v : voices_) backend_->stopVoice(v.id);
  voices_.clear();
  backend_ = std::move(backend);
}

SilentAudioBackend* AudioSystem::silent() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

float AudioSystem::gainOf(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s || s->mute) return 0.f;
  float volume = std::isfinite(s->volume) ? std::clamp(s->volume, 0.f, 1.f) : 0.f;
  return volume * v.volumeScale * GlobalAudio::volume();
}

void AudioSystem::record(AudioEventKind kind, const AudioSource* source, const Voice* voice) {
  if (!backend_->recordsEvents()) return;  // the names would be built for nothing
  AudioEvent e{kind, {}, {}, false, 1.f, Time::realtime};
  if (source) e.source = source->object().path();
  if (voice) {
    e.clip = voice->clip->name();
    e.loop = voice->loop;
    float volume = source ? std::clamp(source->volume, 0.f, 1.f) : 1.f;
    e.volume = volume * voice->volumeScale;
  }
  backend_->record(e);
}

void AudioSystem::endVoice(size_t index, bool cut) {
  // Copied because the erase destroys the entry, while the backend call and the Ended event still
  // need it.
  Voice v = voices_[index];
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  if (cut) {
    backend_->stopVoice(v.id);
  } else {
    backend_->releaseVoice(v.id);
    record(AudioEventKind::Ended, v.source.get(), &v);
  }
}

void AudioSystem::update() {
  double now = Time::realtime;
  // If realtime was set back, voices stay where they are instead of running backwards.
  double dt = std::max(0.0, now - clock_);
  clock_ = now;
  bool global = GlobalAudio::paused();
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    if (!v.source) {  // its object went away without a disable (never expected, but harmless)
      endVoice(i, true);
      continue;
    }
    if (!v.paused && !global) v.position += dt;
    double len = v.clip->length();
    if (v.position >= len) {
      // A looping clip keeps its overshoot: 1.9 s plus 0.3 s in a 2 s clip lands at 0.2 s. An
      // empty clip ends even when looped, as there is no length to wrap by.
      if (v.loop && len > 0) {
        v.position = std::fmod(v.position, len);
      } else {
        endVoice(i, false);
        // The next voice has moved into slot i, so the index must not advance.
        continue;
      }
    }
    float g = gainOf(v);
    if (g != v.gain) {
      v.gain = g;
      backend_->setVoiceGain(v.id, g);
    }
    ++i;
  }
  for (size_t i = 0; i < sources_.size();) {
    AudioSource* s = sources_[i].source.get();
    if (!s) {
      sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (s->mute != sources_[i].muted) {
      sources_[i].muted = s->mute;
      record(s->mute ? AudioEventKind::Mute : AudioEventKind::Unmute, s, nullptr);
    }
    ++i;
  }
}

void AudioSystem::play(AudioSource& source, const AudioClip& clip, bool loop, float volumeScale, bool oneShot) {
  // Finished one-shots must go before the limit below is counted, and clock_ must reach now, or
  // the new voice would be credited with time from before it started.
  update();
  if (!oneShot) {
    // Walking from the end keeps the erase from shifting entries not yet visited.
    for (size_t i = voices_.size(); i-- > 0;)
      if (voices_[i].source == &source && !voices_[i].oneShot) endVoice(i, true);
    setPaused(source, false);
  }
  if (oneShot && source.maxVoices > 0) {
    int count = 0;
    for (const Voice& o : voices_) count += o.source == &source && o.oneShot;
    // Cuts from the front, where the oldest are, until one place is free: with a limit of 3 and 3
    // sounding, one is cut and the new voice makes 3 again.
    for (size_t i = 0; i < voices_.size() && count >= source.maxVoices;)
      if (voices_[i].source == &source && voices_[i].oneShot) {
        endVoice(i, true);
        --count;
      } else {
        ++i;
      }
  }
  float scale = std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f;
  Voice v{nextVoice_++, Ref<AudioSource>(&source), &clip, loop && !oneShot, oneShot, scale};
  v.gain = gainOf(v);
  bool paused = GlobalAudio::paused();
  if (oneShot) {
    // The pause is stored on voices, not on the source, so a new one-shot joins a paused source by
    // copying the state of its other voices.
    for (const Voice& o : voices_)
      if (o.source == &source && o.paused) v.paused = true;
  }
  voices_.push_back(v);
  backend_->startVoice(v.id, clip, v.loop, v.gain, paused || v.paused);
  record(oneShot ? AudioEventKind::PlayOneShot : AudioEventKind::Play, &source, &v);
}

void AudioSystem::stop(AudioSource& source) {
  update();
  bool any = false;
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) {
      endVoice(i, true);
      any = true;
    }
  if (any) record(AudioEventKind::Stop, &source, nullptr);
}

void AudioSystem::setPaused(AudioSource& source, bool paused) {
  // Time up to now must be counted under the old pause state before it changes.
  update();
  bool changed = false;
  for (Voice& v : voices_)
    if (v.source == &source && v.paused != paused) {
      v.paused = paused;
      changed = true;
      // Under a global pause the backend already holds the voice; globalPauseChanged() later
      // resumes just the voices whose own flag is clear.
      if (!GlobalAudio::paused()) backend_->setVoicePaused(v.id, paused);
    }
  if (changed) record(paused ? AudioEventKind::Pause : AudioEventKind::Resume, &source, nullptr);
}

bool AudioSystem::isPlaying(const AudioSource& source) {
  update();
  for (const Voice& v : voices_)
    if (v.source == &source && !v.paused) return true;
  return false;
}

double AudioSystem::time(const AudioSource& source) {
  update();
  // At most one voice can match, because play() cuts the previous main voice.
  for (const Voice& v : voices_)
    if (v.source == &source && !v.oneShot) return v.position;
  return 0;
}

void AudioSystem::sourceEnabled(AudioSource& source) {
  for (const Watched& w : sources_)
    if (w.source == &source) return;
  sources_.push_back({Ref<AudioSource>(&source), source.mute});
}

// Ends the voices without a Stop event, and also drops watch entries whose source is gone.
void AudioSystem::sourceDisabled(AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) endVoice(i, true);
  std::erase_if(sources_, [&](const Watched& w) { return w.source == &source || !w.source; });
}

void AudioSystem::globalPauseChanged(bool paused) {
  update();
  // Voices paused by their own source are already held and must stay so when the global pause
  // lifts.
  for (const Voice& v : voices_)
    if (!v.paused) backend_->setVoicePaused(v.id, paused);
  record(paused ? AudioEventKind::PauseAll : AudioEventKind::ResumeAll, nullptr, nullptr);
}

}  // namespace tb
