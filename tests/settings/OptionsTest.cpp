/*
 * Tests the options controls by building each from bare objects, operating it, and checking both
 * its display and the value in the store file. Component fields are filled in before the first
 * step, because the controls read their stored value and set up their display during it. After
 * that, checks mostly follow a click or slider move directly, so the change must be complete when
 * the call returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/fighter/BadLogic.h"
#include "game/settings/MusicAndSoundMan.h"
#include "game/settings/OptionChil.h"
#include "game/settings/OptionManager.h"
#include "game/settings/SpeedgameScript.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

// Options on a real store file, reread from disk to prove each change was flushed at once.
class Options : public WorldOnStoreFile {
 protected:
  // What a fresh read of the file holds.
  template <class F>
  auto onDisk(F read) {
    // Dropping the values in memory first forces open to read the file, so a change that was set
    // but not flushed would be missing. The test then carries on with the values read from disk.
    Preferences::resetForTests();
    EXPECT_TRUE(Preferences::open(file));
    return read();
  }
  SceneObject* make(const char* name, SceneObject* parent = nullptr) { return world->create(name, parent); }

};

TEST_F(Options, ASwitchFlipsItsKeyStoresItAndAppliesItAtOnce) {
  Preferences::setInt("MUSIC", 1);
  Preferences::setInt("SOUND", 1);
  SceneObject* sounds = make("Sounds");
  auto* applier = sounds->addComponent<MusicAndSoundMan>();
  SceneObject* musicObject = make("Music", sounds);
  musicObject->tag = "MUSIC";
  auto* music = musicObject->addComponent<AudioSource>();
  auto* effect = make("Hit", sounds)->addComponent<AudioSource>();
  applier->onEnable();  // the sources were added after the applier

  // Each case leaves its switch flipped for the next, so the mute states add up.
  struct Case {
    const char* key;
    int start;
    bool musicMuted, effectMuted, vibration;
  };
  // The mute columns trace the running total: MUSIC off mutes the music, SOUND off adds the
  // effect, and VIBRATION changes neither. VIBRATION is not stored beforehand and is expected to
  // start as off.
  for (Case c : {Case{"MUSIC", 1, true, false, false}, Case{"SOUND", 1, true, true, false},
                 Case{"VIBRATION", 0, true, true, true}}) {
    SCOPED_TRACE(c.key);
    SceneObject* o = make(c.key);
    auto* button = make("Button", o)->addComponent<Button>();
    auto* sw = o->addComponent<OptionChil>();
    sw->key = c.key;
    sw->bttn = {button};
    sw->go_On = make("On", o);
    sw->go_Off = make("Off", o);
    world->step();
    EXPECT_EQ(sw->_status, c.start == 1);
    EXPECT_EQ(sw->go_On->activeSelf(), c.start == 1);

    button->click();
    EXPECT_EQ(sw->go_On->activeSelf(), c.start != 1);
    EXPECT_EQ(sw->go_Off->activeSelf(), c.start == 1);
    // 1 - start is the flipped value: 1 becomes 0 and 0 becomes 1.
    EXPECT_EQ(onDisk([&] { return Preferences::getInt(c.key); }), 1 - c.start);
    EXPECT_EQ(music->mute, c.musicMuted);
    EXPECT_EQ(effect->mute, c.effectMuted);
    EXPECT_EQ(BadLogic::isVibration, c.vibration);

    button->click();  // twice is back where it was
    EXPECT_EQ(onDisk([&] { return Preferences::getInt(c.key); }), c.start);
    // A third click leaves the switch flipped, which the expected mute states of the next case
    // build on.
    button->click();
  }
}

TEST_F(Options, TheLayoutChooserShowsAndStoresTheSide) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    // Despite the name of the key, 1 stands for the right side and 0 for the left.
    Preferences::setInt("JOY_LEFT", stored);
    SceneObject* o = make("Controls");
    auto* chooser = o->addComponent<OptionManager>();
    chooser->btnLeft = make("btnLeft", o);
    chooser->btnRight = make("btnRight", o);
    chooser->tickLeft = make("tickLeft", o);
    chooser->tickRight = make("tickRight", o);
    chooser->GUI_OPJoy = make("Sub", o);
    world->step();
    EXPECT_EQ(chooser->isJoyRight, stored == 1);
    EXPECT_FALSE(chooser->GUI_OPJoy->activeSelf());
    EXPECT_EQ(chooser->tickRight->activeSelf(), stored == 1);
    EXPECT_EQ(chooser->tickLeft->activeSelf(), stored == 0);
    // The button on offer is the one for the side not in use, while the tick marks the side that
    // is.
    EXPECT_EQ(chooser->btnLeft->activeSelf(), stored == 1);
    // Picks the opposite side each time, so the stored value has to change in both rounds.
    if (stored == 0)
      chooser->clickActiveRight();
    else
      chooser->clickActiveLeft();
    EXPECT_EQ(chooser->tickRight->activeSelf(), stored == 0);
    EXPECT_EQ(chooser->btnRight->activeSelf(), stored == 1);
    EXPECT_EQ(onDisk([] { return Preferences::getInt("JOY_LEFT"); }), 1 - stored);
    EXPECT_EQ(chooser->isJoyRight, stored == 1) << "read at start only";
  }
}

TEST_F(Options, TheSpeedSliderStoresOneDecimalHalfwayToEven) {
  Preferences::setFloat("GAMESPEED", 1.5f);
  SceneObject* o = make("GameSpeed");
  auto* slider = make("Slider", o)->addComponent<Slider>();
  // The range is set before any value is, and every value used below lies inside it.
  slider->minValue = 0.5f;
  slider->maxValue = 2.0f;
  auto* txt = make("Label", o)->addComponent<Text>();
  auto* speed = o->addComponent<SpeedgameScript>();
  speed->slider = slider;
  speed->txtInfo = txt;
  world->step();
  EXPECT_FLOAT_EQ(slider->value(), 1.5f);
  EXPECT_EQ(txt->text, "gamespeed: 1.5");

  struct Case {
    float value, stored;
    const char* shown;
  };
  // 1.25 and 1.75 are exact in binary, so they are true halves: 12.5 tenths go to the even 12 and
  // 17.5 to the even 18. The others round to the nearest, 12.6 to 13 and 9.4 to 9. A whole number
  // is shown without a decimal, "1" and not "1.0".
  for (Case c : {Case{1.26f, 1.3f, "gamespeed: 1.3"}, Case{1.25f, 1.2f, "gamespeed: 1.2"},
                 Case{1.75f, 1.8f, "gamespeed: 1.8"}, Case{1.0f, 1.0f, "gamespeed: 1"},
                 Case{0.94f, 0.9f, "gamespeed: 0.9"}}) {
    SCOPED_TRACE(c.value);
    slider->setValue(c.value);
    EXPECT_EQ(txt->text, c.shown);
    EXPECT_FLOAT_EQ(onDisk([] { return Preferences::getFloat("GAMESPEED"); }), c.stored);
  }
  EXPECT_FLOAT_EQ(BadLogic::speedVelocity, 0.f) << "the fighters take the speed at the next level load";
  world->loadScene("Classic_1");
  // The last case left 0.9 in the store, rounded from 0.94, and loading the level passes on that
  // rounded value.
  EXPECT_FLOAT_EQ(BadLogic::speedVelocity, 0.9f);
}

}  // namespace
}  // namespace tb::test
