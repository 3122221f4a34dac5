/*
 * Checks that a saw blade starts its grinding sound once for two contacts in a row, and that the
 * SOUND preference decides whether the source is muted. The silent audio backend records the plays
 * that are counted.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Preferences.h"
#include "game/weapons/SawBladeScript.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

TEST(SawBlade, GrindsOncePerContactWhileSoundIsOnAndKeepsSilentOtherwise) {
  for (int sound : {0, 1}) {
    SCOPED_TRACE(sound);
    test::TestWorld world;
    Preferences::setInt("SOUND", sound);
    SceneObject* saw = world.create("Saw");
    // The object stays inactive until clip and source are wired, because the mute state is read
    // right after activation.
    saw->setActive(false);
    auto* source = saw->addComponent<AudioSource>();
    source->clip = AudioClip::find("saw");
    auto* blade = saw->addComponent<SawBladeScript>();
    blade->ads = source;
    saw->setActive(true);
    EXPECT_EQ(source->mute, sound != 1);

    Collision touch;
    blade->onCollisionEnter(touch);
    blade->onCollisionEnter(touch);
    auto* silent = AudioSystem::of(world.runtime())->silent();
    // One play is expected with sound off too: the mute flag silences it.
    EXPECT_EQ(silent->count(AudioEventKind::Play, "saw"), 1) << "a contact while it grinds starts no second sound";
  }
}

}  // namespace
