/*
 * Lets scene objects play sounds by passing each request, along with the source itself, to the
 * runtime's audio system. No voice state is kept here: what plays and how far it has got is asked
 * of that system each time. Enabling registers the source there, and disabling or destroying it
 * withdraws it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace tb {

TB_COMPONENT(AudioSource) {
  type.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("maxVoices", &AudioSource::maxVoices)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::debug("audio: \"" + object().path() + "\" is disabled and cannot play");
    return;
  }
  AudioSystem* s = existingSystem();
  // The voice keeps the loop value it is given here, so a later change to the field counts from
  // the next play().
  if (clip && s) s->play(*this, *clip, loop, 1.0f, false);
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::debug("audio: \"" + object().path() + "\" is disabled and cannot play");
    return;
  }
  AudioSystem* s = existingSystem();
  if (oneShot && s) s->play(*this, *oneShot, false, volumeScale, true);
}

AudioSystem* AudioSource::existingSystem() const { return AudioSystem::of(object().runtime()); }

void AudioSource::stop() {
  if (AudioSystem* s = existingSystem()) s->stop(*this);
}
void AudioSource::pause() {
  if (AudioSystem* s = existingSystem()) s->setPaused(*this, true);
}
void AudioSource::unPause() {
  if (AudioSystem* s = existingSystem()) s->setPaused(*this, false);
}
bool AudioSource::isPlaying() const {
  AudioSystem* s = existingSystem();
  return s && s->isPlaying(*this);
}
double AudioSource::time() const {
  AudioSystem* s = existingSystem();
  return s ? s->time(*this) : 0.0;
}

void AudioSource::onEnable() {
  // Registered before playing, so mute changes are already watched when the first voice starts.
  if (AudioSystem* s = existingSystem()) s->sourceEnabled(*this);
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  if (AudioSystem* s = existingSystem()) s->sourceDisabled(*this);
}
// Repeating the work of onDisable does no harm: a second pass finds nothing left to end.
void AudioSource::onDestroy() {
  if (AudioSystem* s = existingSystem()) s->sourceDisabled(*this);
}

}  // namespace tb
