/*
 * Starts the contact sound only when it is not already playing, so quick repeated contacts do not
 * restart it; awake mutes it unless SOUND is 1.
 */
#include "game/weapons/SawBladeScript.h"

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"

using namespace tb;

void SawBladeScript::awake() {
  if (ads && Preferences::getInt("SOUND") != 1) ads->mute = true;
}

void SawBladeScript::onCollisionEnter(Collision&) {
  if (ads && !ads->isPlaying()) ads->play();
}

TB_COMPONENT(SawBladeScript) { type.field("ads", &SawBladeScript::ads); }
