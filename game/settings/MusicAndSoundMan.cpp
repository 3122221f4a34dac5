/*
 * Gathers the audio sources under its object and mutes each from the stored settings, again
 * whenever an option switch calls changeInfo().
 */
#include "game/settings/MusicAndSoundMan.h"

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"

using namespace tb;

void MusicAndSoundMan::onEnable() {
  Instance = this;
  // Enabling again rebuilds the list, so no source is held twice.
  AD.clear();
  for (AudioSource* s : object().getComponentsInChildren<AudioSource>()) AD.emplace_back(s);
  changeInfo();
}

void MusicAndSoundMan::changeInfo() {
  // Only a stored 1 means on.
  isMusic = Preferences::getInt("MUSIC") == 1;
  isSound = Preferences::getInt("SOUND") == 1;
  for (const Ref<AudioSource>& s : AD)
    if (s) s->mute = s->compareTag("MUSIC") ? !isMusic : !isSound;
  BadLogic::isVibration = Preferences::getInt("VIBRATION") == 1;
}

TB_COMPONENT(MusicAndSoundMan) { type.method("changeInfo", &MusicAndSoundMan::changeInfo); }
