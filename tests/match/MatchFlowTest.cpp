/*
 * Follows a campaign match from the frozen opening through the countdown, the fight, slow motion
 * and pauses to the end screen and its exits. SetUp loads Classic_1 and presses FIGHT,
 * startFight() runs the countdown out, and the tests then kill fighters or call the match
 * manager's button handlers. Nearly all waits are in real time, because the game clock is stopped
 * or slowed for much of the match. The state is read from the manager's matchState(), the BadLogic
 * flags and Time::scale, which the match manager and the slow-motion script must keep in step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fx/FadeScript.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/CountdownReadyEffect.h"
#include "game/match/EndGameScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/MissionPanelStart.h"
#include "game/match/PauseGameScript.h"
#include "game/progress/RAMMode.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// The first campaign level with its real match template, on a real store file.
class MatchFlow : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(Preferences::open(file));
    openClassic1();
    ASSERT_NE(GUIManager::Instance, nullptr);
    ASSERT_NE(SlowMotionScript::Instance, nullptr);
    ASSERT_NE(GUIScreenSpace::Instance, nullptr);
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }
  // Classic_1 with FIGHT pressed at once: the missions shown before the match hold the start until then.
  void openClassic1() {
    world->loadScene("Classic_1");
    SceneObject* missions = world->runtime().find("/Match/Canvas/MissionPanel/View");
    ASSERT_NE(missions, nullptr);
    missions->getComponent<MissionPanelStart>()->go();
    world->step();
  }
  GUIManager& gm() { return *GUIManager::Instance; }
  SlowMotionScript& slow() { return *SlowMotionScript::Instance; }
  // A missing or hidden countdown gives an empty string, so callers can poll this from the opening
  // until after the last text.
  std::string countdownText() {
    CountdownReadyEffect* c = GUIScreenSpace::Instance->countdownready.get();
    return c && c->txtNumber && c->txtNumber->object().activeInHierarchy() ? c->txtNumber->text : "";
  }
  // The win and lose title is the same kind of widget as the countdown, so hidden or missing reads
  // as empty here too.
  std::string titleText() {
    CountdownReadyEffect* t = GUIScreenSpace::Instance->panelWin_Lose.get();
    return t && t->txtNumber && t->txtNumber->object().activeInHierarchy() ? t->txtNumber->text : "";
  }
  // Runs until the countdown has released the fight.
  void startFight() {
    // Three numbers and "GO!" take one real second each, and the extra 0.1 s covers the start of
    // the countdown.
    world->advanceRealTime(4.1);
    ASSERT_EQ(gm().matchState(), "fighting");
  }
  HealthScript& player() { return *PlayerMovement::Instance->healthPlayer; }
  // Collected anew on each call, so fighters that have died since the last call are left out.
  std::vector<HealthScript*> enemies() {
    std::vector<HealthScript*> out;
    for (SceneObject* e : world->runtime().findAllWithTag("Enemy"))
      if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) out.push_back(h);
    return out;
  }
  void killAllEnemies() {
    // The loop runs over a copied list, so what a death changes in the scene cannot disturb it.
    for (HealthScript* h : enemies()) h->death();
  }
  bool endScreenShown() { return gm().endGameScript->object().activeSelf(); }

  std::unique_ptr<TestWorld> world;
};

// The clock through one match: frozen open, countdown, normal play, hit and death slow
// motion, pause and resume, end; the physics step is 0.02 s times the scale throughout.
TEST_F(MatchFlow, TheClockThroughAMatch) {
  slow().timeScale = 0.8f;  // a normal speed other than 1 shows what resuming restores
  // Each stage is noted with its scale and compared at the end, so a failure names the stage where
  // the clock went wrong.
  std::vector<std::pair<std::string, float>> seen;
  auto note = [&](const char* when) { seen.emplace_back(when, Time::scale); };

  note("open");
  EXPECT_TRUE(BadLogic::pause);
  // The camera starts at its opening size, which the check after the countdown compares against.
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, slow().ortgSizeStart);
  slow()._SlowOnHit();  // blows before the start leave the clock frozen
  world->step(2);
  note("countdown");
  world->advanceRealTime(4.1);
  note("fight");
  EXPECT_LT(Camera::main()->orthographicSize, slow().ortgSizeStart) << "the countdown zooms in";

  slow()._SlowOnHit();
  world->step(1);
  note("hit");
  // The physics step shrinks with the scale: 0.02 s times 0.05 is 0.001 s of game time.
  EXPECT_FLOAT_EQ(Time::fixedDelta, 0.02f * 0.05f);
  // A single blow slows the clock for 0.2 s, so 0.25 s later the normal 0.8 is back.
  world->advanceRealTime(0.25);
  note("after the hit");

  slow()._SlowOnHit();
  // A death on top of a blow takes over: the scale drops to 0.01 at once, is 0.05 after 0.7 s, and
  // is back at 0.8 after 0.9 s.
  slow()._slowOnDeath();
  EXPECT_FLOAT_EQ(Time::scale, 0.01f) << "a death freezes almost at once";
  world->advanceRealTime(0.7);
  note("death");
  world->advanceRealTime(0.2);
  note("after the death");

  gm().click_Pause();
  world->step(3);
  note("pause");
  // Resuming returns to the slow-motion script's normal speed of 0.8, not to a fixed 1.
  gm().click_UnPause();
  world->step(1);
  note("resume");

  killAllEnemies();
  // After the 5-second wait the end screen is up and the clock runs at 1, whatever the normal
  // speed of the fight was.
  world->advanceRealTime(5.1);
  note("end");

  const std::vector<std::pair<std::string, float>> want = {
      {"open", 0.0f},  {"countdown", 0.0f},        {"fight", 0.8f}, {"hit", 0.05f},   {"after the hit", 0.8f},
      {"death", 0.05f}, {"after the death", 0.8f}, {"pause", 0.0f}, {"resume", 0.8f}, {"end", 1.0f}};
  // The lengths must match before the loop reads both lists by the same index.
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].first, want[i].first);
    EXPECT_NEAR(seen[i].second, want[i].second, 1e-6f) << want[i].first;
  }
  EXPECT_FLOAT_EQ(Time::fixedDelta, 0.02f);
}

// Blows less than 0.2 s of real time apart hold the slow until a quiet check finds none new.
TEST_F(MatchFlow, EachBlowExtendsTheHitSlowByItsRealTimeWindow) {
  startFight();
  slow()._SlowOnHit();
  world->advanceRealTime(0.1);
  slow()._SlowOnHit();
  world->advanceRealTime(0.05);
  slow()._SlowOnHit();
  world->advanceRealTime(0.2);  // t = 0.35: the check at 0.2 saw new blows, the one at 0.4 is due
  EXPECT_TRUE(slow().slowOnHit);
  EXPECT_FLOAT_EQ(Time::scale, 0.05f);
  // This brings the time since the first blow to 0.45 s. The check at 0.4 s found no blow newer
  // than the one before it, so the slow ended and both counters went back to zero.
  world->advanceRealTime(0.1);
  EXPECT_FALSE(slow().slowOnHit);
  EXPECT_EQ(slow().countSlowOnHit, 0);
  EXPECT_EQ(slow().countSlowOnHitLate, 0);
  // The flag is already down, and one more step makes sure the clock has followed it.
  world->step();
  EXPECT_FLOAT_EQ(Time::scale, 1.0f);
}

TEST_F(MatchFlow, TheCountdownShowsEachTextOneRealSecondThenReleasesTheFight) {
  std::vector<std::string> texts;
  double changedAt[4] = {};
  // Runs until all four texts have been seen and the last one has gone. Before the first text the
  // string is empty, and the size test keeps the loop going.
  while (texts.size() < 4 || countdownText() == "GO!") {
    std::string t = countdownText();
    // A text is recorded when it differs from the last one, so the many frames that show "3" give
    // one entry and one time.
    if (!t.empty() && (texts.empty() || texts.back() != t)) {
      changedAt[texts.size()] = Time::realtime;
      texts.push_back(t);
    }
    ASSERT_TRUE(BadLogic::pause) << "frozen until the countdown ends";
    ASSERT_EQ(Time::scale, 0.0f);
    // Four texts of one second end well before 6 s, so this stops the loop if the countdown gets
    // stuck.
    ASSERT_LT(Time::realtime, 6.0) << "the countdown never ended";
    world->step();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "GO!"}));
  // A change can be seen up to a frame late, so the gaps may differ from one second by one and a
  // half frames at 60 per second, or 0.025 s.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 1.0, 1.5 / 60) << texts[static_cast<size_t>(i)];
  EXPECT_NEAR(Time::realtime - changedAt[3], 1.0, 1.5 / 60) << "\"GO!\" stays a full second";
  EXPECT_FALSE(BadLogic::pause);
  EXPECT_EQ(Time::scale, 1.0f);
  EXPECT_FALSE(slow().camstart);
  EXPECT_TRUE(GUIScreenSpace::Instance->btnPause->activeSelf());
  EXPECT_EQ(gm().matchState(), "fighting");
}

TEST_F(MatchFlow, PauseFreezesTheFightAndTheTimerAndResumeRestoresTheScale) {
  startFight();
  // A speed other than 1 shows that resuming brings back this value.
  slow().timeScale = 0.7f;
  world->step();
  world->advanceRealTime(1.0);
  // Taken just before the pause and compared exactly afterwards, so even one frame of added time
  // would fail.
  const float timer = GUIScreenSpace::Instance->timer;
  gm().click_Pause();
  EXPECT_EQ(gm().matchState(), "paused");
  EXPECT_TRUE(gm().pauseGameScript->object().activeSelf());
  EXPECT_FALSE(GUIScreenSpace::Instance->GUIPlay->activeSelf());
  const Vec3 at = player().transform().position();
  world->advanceRealTime(3.0);
  EXPECT_EQ(Time::scale, 0.0f);
  EXPECT_EQ(GUIScreenSpace::Instance->timer, timer) << "a pause adds nothing to the match time";
  EXPECT_EQ(player().transform().position(), at);
  gm().click_UnPause();
  world->step();
  EXPECT_FLOAT_EQ(Time::scale, 0.7f);
  EXPECT_FALSE(gm().pauseGameScript->object().activeSelf());
  EXPECT_TRUE(GUIScreenSpace::Instance->btnPause->activeSelf());
  EXPECT_EQ(gm().matchState(), "fighting");

  // Losing the focus pauses a running fight, as phones expect.
  gm().applicationPaused();
  EXPECT_EQ(gm().matchState(), "paused");
}

TEST_F(MatchFlow, AWinShowsTheTitleThenOneEndScreenAndALaterDeathDeclaresNothing) {
  startFight();
  killAllEnemies();
  world->step();
  EXPECT_TRUE(BadLogic::win);
  EXPECT_EQ(titleText(), "WIN!");
  EXPECT_EQ(gm().matchState(), "won");
  player().death();
  EXPECT_FALSE(BadLogic::lose) << "a death after the win is no loss";
  world->advanceRealTime(4.8);
  EXPECT_FALSE(endScreenShown()) << "the end screen waits 5 real seconds";
  // 4.8 s and 0.3 s make 5.1 s, just over the wait, so the two checks pin the end screen to the
  // time between them.
  world->advanceRealTime(0.3);
  EXPECT_TRUE(endScreenShown());
  EXPECT_TRUE(gm().endGameScript->titleWin->activeSelf());
  EXPECT_FALSE(gm().endGameScript->titleLose->activeSelf());
  EXPECT_TRUE(gm().endGameScript->btnNextLevel->activeSelf());
  EXPECT_EQ(titleText(), "") << "the end screen replaces the title";
  EXPECT_EQ(gm().matchState(), "end screen");

  // A second kill sequence (the roster emptied again) runs no second end screen.
  gm().endGameScript->object().setActive(false);
  EnemiesManager::Instance->removeEnemy_({});
  world->advanceRealTime(5.5);
  EXPECT_FALSE(endScreenShown());
}

TEST_F(MatchFlow, ALossThenAReviveResumesTheFight) {
  startFight();
  player().death();
  world->step();
  EXPECT_TRUE(BadLogic::lose);
  EXPECT_EQ(titleText(), "LOSE!");
  world->advanceRealTime(5.1);
  ASSERT_TRUE(endScreenShown());
  EXPECT_TRUE(gm().endGameScript->titleLose->activeSelf());
  // A loss offers no next level, so that button is hidden, while after a win it is shown.
  EXPECT_FALSE(gm().endGameScript->btnNextLevel->activeSelf());
  // The enemies die while the loss stands, so the player is revived into a match with no live
  // enemy and no win.
  killAllEnemies();
  EXPECT_FALSE(BadLogic::win) << "the last enemy dying after the loss wins nothing";

  gm().revivePlayer();
  EXPECT_FALSE(BadLogic::lose);
  EXPECT_FALSE(BadLogic::pause);
  EXPECT_FALSE(endScreenShown());
  EXPECT_FLOAT_EQ(Time::scale, slow().timeScale);
  // The revival has to last: seven real seconds later the player is still alive and without
  // damage.
  world->advanceRealTime(7.0);
  EXPECT_FALSE(player().deathed);
  EXPECT_EQ(player().dame, 0);
}

// Every exit after its fade: replay by build index (with replayLevel), next level, levels, menu.
TEST_F(MatchFlow, TheEndScreenButtonsLoadTheirScenesAfterTheirFades) {
  struct Exit {
    const char* button;
    const char* scene;
    double fadeSeconds;
  };
  // A restart has no fade and loads at once, while the other exits wait 0.15 or 0.25 s behind the
  // cover.
  for (const Exit& exit : {Exit{"click_Restart", "Classic_1", 0.0}, Exit{"click_NextLevel", "Classic_2", 0.15},
                           Exit{"click_ToLevels", "Start", 0.15}, Exit{"ToMainMenu", "Start", 0.25}}) {
    SCOPED_TRACE(exit.button);
    // Each win moves the current level on to "2", so it is put back to "1" before the next exit is
    // tried.
    RAMMode::nameLevel = "1";
    openClassic1();
    startFight();
    killAllEnemies();
    world->advanceRealTime(5.1);
    ASSERT_TRUE(endScreenShown());
    const uint64_t loads = world->runtime().scenesLoaded();
    // The handler is called by its name, and the result shows that a method of that name was
    // found.
    ASSERT_EQ(gm().call(exit.button), CallResult::Called);
    if (exit.fadeSeconds > 0) {
      EXPECT_TRUE(gm().fadeScript->isLoadOut);
      // Stops 0.05 s before the fade ends; the 0.1 s below then goes 0.05 s past it. For a fade of
      // 0.15 s the checks fall at 0.10 and 0.20 s.
      world->advanceRealTime(exit.fadeSeconds - 0.05);
      EXPECT_EQ(world->runtime().scenesLoaded(), loads) << "still fading";
    }
    world->advanceRealTime(0.1);
    // Exactly one scene was loaded, so the exit did not fire twice.
    EXPECT_EQ(world->runtime().scenesLoaded(), loads + 1);
    EXPECT_EQ(world->runtime().sceneName(), exit.scene);
    EXPECT_EQ(RAMMode::nameLevel, "2") << "pressed at once, the exit still makes the next level current";
    EXPECT_EQ(Preferences::getInt("Classic2"), 4) << "and open";
    if (std::string(exit.button) == "click_Restart") {
      // The replayed level skips the mission panel and counts down 0.5 real seconds after it opens.
      world->step();
      EXPECT_FALSE(RAMMode::replayLevel) << "the flag is used once";
      EXPECT_EQ(GUIManager::Instance->matchState(), "entering");
      world->advanceRealTime(0.5);
      EXPECT_EQ(GUIManager::Instance->matchState(), "countdown");
    }
  }
}

TEST_F(MatchFlow, EveryMatchStartsWithClearedFlagsAndTheGameSpeedSetting) {
  Preferences::setFloat("GAMESPEED", 0.6f);
  // Leftovers of an earlier match are faked here, including a speed of 0, so each check below
  // fails if its value is not set again.
  BadLogic::win = BadLogic::lose = BadLogic::boosterStengh = true;
  BadLogic::speedVelocity = 0;
  // No step follows, so the flags and the speed have to be in place as soon as the scene is
  // loaded.
  world->loadScene("Classic_1");
  EXPECT_FALSE(BadLogic::win);
  EXPECT_FALSE(BadLogic::lose);
  EXPECT_FALSE(BadLogic::boosterStengh);
  EXPECT_TRUE(BadLogic::pause);
  EXPECT_FLOAT_EQ(BadLogic::speedVelocity, 0.6f);
  EXPECT_EQ(Preferences::getString("MODE_CONTINUE"), RAMMode::nameMode);
}

// Every fighter of the level carries a health bar that a hit shows for a moment, level over
// the fighter however it turns, filled by the share of health lost.
TEST_F(MatchFlow, AHitShowsTheFightersHealthBarForAMoment) {
  startFight();
  std::vector<HealthScript*> fighters = enemies();
  fighters.push_back(&player());
  // Three enemies and the player.
  ASSERT_EQ(fighters.size(), 4u);
  for (HealthScript* f : fighters) {
    SCOPED_TRACE(f->object().name);
    ASSERT_TRUE(f->healthbar);
    EXPECT_FALSE(f->healthbar->activeSelf()) << "hidden until a hit";
    f->changeHealth(2);
    EXPECT_TRUE(f->healthbar->activeSelf());
    // The bar's first child is scaled to the damage taken over the fighter's health: 2 damage on a
    // health of 10, for example, would give 0.2.
    EXPECT_FLOAT_EQ(f->healthbar->transform().child(0)->localScale().x, 2.0f / static_cast<float>(f->health));
  }
  // The bars are placed during the step, so their position and angle are read after it.
  world->step();
  for (HealthScript* f : fighters) {
    EXPECT_NEAR(f->healthbar->transform().rotation(), 0.0f, 1e-3f) << "level, whatever the fighter's turn";
    EXPECT_GT(f->healthbar->transform().position().y, f->transform().position().y) << "above its fighter";
  }
  world->advanceRealTime(1.7);
  for (HealthScript* f : fighters) EXPECT_FALSE(f->healthbar->activeSelf()) << f->object().name;
}

TEST_F(MatchFlow, TheLevelFadesInFromBlack) {
  FadeScript* fade = gm().fadeScript.get();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->img->color.a, 1.0f) << "black while the level opens";
  EXPECT_TRUE(fade->blockClick->activeSelf());
  // At 0.3 s the fade is still under way and the cover is partly clear; by 0.8 s it has finished.
  world->advanceRealTime(0.3);
  EXPECT_TRUE(fade->isLoadIn);
  const float mid = fade->img->color.a;
  EXPECT_LT(mid, 1.0f);
  world->advanceRealTime(0.5);
  EXPECT_FALSE(fade->isLoadIn);
  EXPECT_FALSE(fade->blockClick->activeSelf()) << "touches go through once the cover is gone";
  EXPECT_EQ(Time::scale, 0.0f) << "the fade runs on real time while the game is frozen";
}

}  // namespace
}  // namespace tb::test
