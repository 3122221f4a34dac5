/*
 * Plays the fight's sounds as one-shots, and a call whose audio source is unset does nothing. The
 * methods differ in how they treat a sound still playing: a hit gives way to it, damage stops it,
 * and the others start without checking.
 */
#include "game/settings/SoundManager.h"

#include "engine/content/Registry.h"

using namespace tb;

void SoundManager::playClipHit() {
  if (!Audio_Hit || Audio_Hit->isPlaying()) return;
  Audio_Hit->playOneShot(clipHit);
}

void SoundManager::playClipDame() {
  if (!Audio_Dame) return;
  Audio_Dame->stop();
  Audio_Dame->playOneShot(clipDame);
}

// Shares the damage source but does not stop it first, unlike playClipDame().
void SoundManager::playClip_Dead() {
  if (Audio_Dame) Audio_Dame->playOneShot(clipDead_Player);
}

void SoundManager::playClipAttack(std::string_view kind) {
  if (!Audio_Attack) return;
  // Stays null when no branch matches, and null is then what playOneShot() gets. The names must
  // match exactly, upper case included.
  const AudioClip* clip = nullptr;
  if (kind == "PUNCH" || kind == "GLOVES")
    clip = clipPunch;
  else if (kind == "KICK")
    clip = clipKick;
  else if (kind == "STICK" || kind == "SWORD" || kind == "DAGGER" || kind == "BATON" || kind == "AXE" ||
           kind == "NUNCHAKU")
    clip = clipWeapon;
  Audio_Attack->playOneShot(clip);
}

void SoundManager::playClipCoin() {
  if (Audio_Coin) Audio_Coin->playOneShot(clipCoin);
}

TB_COMPONENT(SoundManager) {
  type.field("Audio_Dame", &SoundManager::Audio_Dame)
      .field("Audio_Hit", &SoundManager::Audio_Hit)
      .field("clipHit", &SoundManager::clipHit)
      .field("clipDame", &SoundManager::clipDame)
      .field("clipDead_Player", &SoundManager::clipDead_Player)
      .field("Audio_Attack", &SoundManager::Audio_Attack)
      .field("clipPunch", &SoundManager::clipPunch)
      .field("clipKick", &SoundManager::clipKick)
      .field("clipWeapon", &SoundManager::clipWeapon)
      .field("Audio_Coin", &SoundManager::Audio_Coin)
      .field("clipCoin", &SoundManager::clipCoin);
}
