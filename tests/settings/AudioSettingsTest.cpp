/*
 * Follows the music and sound settings from the preferences to what can be heard in a match and in
 * the menu. Tests store the settings first, then load the scene that reads them, then drive the
 * game objects and question the silent audio backend. The backend keeps two views that matter
 * here: the events so far, muted ones included, and the voices audible at this moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "game/fighter/BadLogic.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/MissionPanelStart.h"
#include "game/progress/StartManager.h"
#include "game/settings/MusicAndSoundMan.h"
#include "game/settings/MusicManager.h"
#include "game/settings/SoundManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

using K = AudioEventKind;

// The first campaign level and its real match audio template, on a real store file.
class MatchAudio : public WorldOnStoreFile {
 protected:
  // Call this before open, since the scene reads the settings as it starts. A later change needs
  // changeInfo to take effect.
  void settings(int music, int sound, int vibration) {
    Preferences::setInt("MUSIC", music);
    Preferences::setInt("SOUND", sound);
    Preferences::setInt("VIBRATION", vibration);
    Preferences::flush();
  }
  void open() {
    world->loadScene("Classic_1");
    world->step();
    ASSERT_NE(MusicManager::Instance, nullptr);
    ASSERT_NE(SoundManager::Instance, nullptr);
    ASSERT_NE(MusicAndSoundMan::Instance, nullptr);
  }
  // Calls the panel directly and not through its Fight button, so no click sound gets into the
  // counts.
  void pressFight() {
    world->runtime().find("/Match/Canvas/MissionPanel/View")->getComponent<MissionPanelStart>()->go();
    world->step();
  }
  SilentAudioBackend& rec() { return *AudioSystem::of(world->runtime())->silent(); }
  // Looked up on each call, because loading a scene again brings a new Instance.
  AudioSource& music() { return *MusicManager::Instance->admusicBG; }
  AudioSource& dame() { return *SoundManager::Instance->Audio_Dame; }

};

TEST_F(MatchAudio, TheSettingsAreReadAtSceneStartAndMuteByTag) {
  struct Case {
    int music, sound, vibration;
  };
  // Music and effects are each switched off once while the other stays on, so mixing up the two
  // groups would show.
  for (Case c : {Case{0, 1, 1}, Case{1, 0, 0}, Case{1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
    settings(c.music, c.sound, c.vibration);
    open();
    MusicAndSoundMan& man = *MusicAndSoundMan::Instance;
    // Without this an empty list would let the loop below pass without checking a source.
    ASSERT_GE(man.AD.size(), 5u);
    for (const Ref<AudioSource>& s : man.AD)
      EXPECT_EQ(s->mute, s->compareTag("MUSIC") ? c.music != 1 : c.sound != 1) << s->object().path();
    EXPECT_EQ(BadLogic::isVibration, c.vibration == 1);
  }
}

TEST_F(MatchAudio, AnOptionChangeAppliesAtOnceToMusicOrEffectsOnly) {
  settings(1, 1, 0);
  open();
  pressFight();
  // Just past the countdown, which starts when the mission panel is left.
  world->advanceRealTime(4.1);
  ASSERT_EQ(rec().audible(music().clip->name()), 1) << "the fight's track plays after the countdown";
  Preferences::setInt("MUSIC", 0);
  MusicAndSoundMan::Instance->changeInfo();
  world->step();
  EXPECT_EQ(rec().audible(music().clip->name()), 0);
  SoundManager::Instance->playClipDame();
  EXPECT_EQ(rec().audible("hit"), 1) << "effects keep playing with the music off";
  Preferences::setInt("MUSIC", 1);
  Preferences::setInt("SOUND", 0);
  MusicAndSoundMan::Instance->changeInfo();
  world->step();
  // Nothing started the track again, so it must have gone on playing muted while the music was
  // off.
  EXPECT_EQ(rec().audible(music().clip->name()), 1);
  EXPECT_EQ(rec().audible("hit"), 0);
}

TEST_F(MatchAudio, TheCountdownSoundStartsWithTheCountdownAndTheTrackAfterIt) {
  settings(1, 1, 0);
  open();
  EXPECT_EQ(rec().count(K::Play, "countdown"), 0) << "the mission panel holds the countdown";
  pressFight();
  ASSERT_EQ(rec().count(K::Play, "countdown"), 1);
  EXPECT_FALSE(music().isPlaying());
  world->advanceRealTime(4.1);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(music().loop);
  EXPECT_EQ(GUIManager::Instance->matchState(), "fighting");
}

TEST_F(MatchAudio, LeavingTheMatchStopsTheMusic) {
  settings(1, 1, 0);
  open();
  pressFight();
  world->advanceRealTime(4.1);
  ASSERT_TRUE(music().isPlaying());
  GUIManager::Instance->ToMainMenu();
  // Checked without a step in between, so the stop has to happen inside ToMainMenu itself.
  EXPECT_FALSE(music().isPlaying()) << "stopped as the scene change starts, before its fade";
}

TEST_F(MatchAudio, HitDamageAndDeathSoundsShareTheirSourcesAsTheFightAsks) {
  settings(1, 1, 0);
  open();
  SoundManager& sm = *SoundManager::Instance;
  sm.playClipHit();
  // No time passes between the two calls, so the first sound is still playing when the second is
  // asked for.
  sm.playClipHit();
  EXPECT_EQ(rec().count(K::PlayOneShot, "blockSmoke"), 1) << "a hit sound that plays swallows the next";
  sm.playClipDame();
  // Short enough that the first damage sound is still going; if it were not cut, two would be
  // audible.
  world->advanceRealTime(0.05);
  sm.playClipDame();
  EXPECT_EQ(rec().audible("hit"), 1) << "a second damage cuts the first";
  sm.playClip_Dead();
  EXPECT_EQ(rec().audible("hit"), 1) << "a death does not cut the damage";
  EXPECT_EQ(rec().audible("death"), 1);
  for (const char* kind : {"PUNCH", "KICK", "SWORD", "BULLET"}) sm.playClipAttack(kind);
  // These count starts, so a blow that is cut off later is still included. SWORD and BULLET
  // together leave a single "weapon" event.
  EXPECT_EQ(rec().count(K::PlayOneShot, "punch"), 1);
  EXPECT_EQ(rec().count(K::PlayOneShot, "kick"), 1);
  EXPECT_EQ(rec().count(K::PlayOneShot, "weapon"), 1);
  int attack = 0;
  // Counts the voices still held, each match adding 1. Three blows were started above, but only
  // two voices may remain.
  for (const auto& [id, v] : rec().voices()) attack += v.clip == "punch" || v.clip == "kick" || v.clip == "weapon";
  EXPECT_EQ(attack, 2) << "the blows' voice cap keeps the newest two";
}

TEST_F(MatchAudio, TheFightsButtonsClickAndAKillsCoinsAreHeard) {
  settings(1, 1, 0);
  open();
  auto press = [&](const char* path) {
    SceneObject* o = world->runtime().find(path);
    ASSERT_NE(o, nullptr) << path;
    // Goes through the real button, unlike pressFight, so that the click sound is part of the
    // test.
    o->getComponent<Button>()->click();
    world->step();
  };
  press("/Match/Canvas/MissionPanel/View/Panel/Fight");  // a button of a template inside the match's
  EXPECT_EQ(rec().count(K::Play, "click"), 1);
  world->advanceRealTime(4.1);
  ASSERT_EQ(GUIManager::Instance->matchState(), "fighting");
  EXPECT_EQ(rec().count(K::PlayOneShot, "coins"), 0);
  // An empty argument will do, as the coin sound does not depend on which enemy fell.
  EnemiesManager::Instance->removeEnemy_({});
  EXPECT_EQ(rec().count(K::PlayOneShot, "coins"), 1);
  EnemiesManager::Instance->removeEnemy_({});
  EXPECT_EQ(rec().audible("coins"), 2) << "two kills in a row: both heard";
  press("/Match/Canvas/HUD/btnPause");
  EXPECT_EQ(GUIManager::Instance->matchState(), "paused");
  // One click from the Fight button and one from pause.
  EXPECT_EQ(rec().count(K::Play, "click"), 2);
}

TEST_F(MatchAudio, TheTrackIsPickedFromAllButTheLastOfSeveral) {
  settings(1, 1, 0);
  open();
  MusicManager& mm = *MusicManager::Instance;
  struct Case {
    std::vector<const char*> tracks;
    std::set<std::string> expected;
  };
  // A single track has to be picked although it is also the last. With three, "saw" is last and
  // must never come up.
  for (const Case& c : {Case{{"music1"}, {"music1"}}, Case{{"music1", "music2", "saw"}, {"music1", "music2"}}}) {
    mm.clipsBG.clear();
    for (const char* t : c.tracks) mm.clipsBG.push_back(AudioClip::find(t));
    std::set<std::string> seen;
    // Repeated because the pick is random. If both tracks are equally likely, the chance of
    // missing one in 60 tries is about 1 in 2^59.
    for (int i = 0; i < 60; ++i) {
      mm.playClipBG();
      seen.insert(music().clip->name());
      EXPECT_TRUE(music().isPlaying());
    }
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

TEST_F(MatchAudio, TheMenuPlaysItsTrackAndItsMusicSwitchSilencesOnlyTheMusic) {
  settings(1, 1, 0);
  world->loadScene("Start");
  world->step();
  ASSERT_EQ(rec().audible("music1"), 1);
  StartManager::Instance->click_Options();
  world->step();
  auto* musicSwitch = world->runtime().find("/Canvas/GUIOptions/Window/Music/Switch")->getComponent<Button>();
  musicSwitch->click();
  world->step();
  EXPECT_EQ(rec().audible("music1"), 0);
  EXPECT_EQ(Preferences::getInt("MUSIC"), 0);
  // Only one step has passed since the click, so its sound is still playing.
  EXPECT_EQ(rec().audible("click"), 1) << "the switch's own click is an effect";
  world->loadScene("Start");  // the setting holds at the next start
  world->step();
  EXPECT_EQ(rec().audible("music1"), 0);
  // Each of the two scene loads started the track, the second one without being heard.
  EXPECT_GE(rec().count(AudioEventKind::Play, "music1"), 2) << "playing, muted";
}

}  // namespace
}  // namespace tb::test
