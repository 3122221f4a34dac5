#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/RunSummary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Preferences.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScriptedPresses.h"
#include "game/fighter/Autopilot.h"
#include "game/fighter/BadLogic.h"
#include "game/match/BoosterManager.h"
#include "game/progress/CoinManager.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

constexpr const char *kContent = "test-content";

// A world with the program's systems in the program's order: presses, steering,
// the recorder last.
struct Rig {
  explicit Rig(bool autopilot = true) {
    Runtime &rt = world.runtime();
    rt.addSystem(std::make_unique<InputSystem>(rt));
    player = rt.addSystem(std::make_unique<ReplayPlayer>(rt, ReplayPlayer::Pace::Fast));
    presses = rt.addSystem(std::make_unique<ScriptedPresses>(rt));
    if (autopilot) rt.addSystem(std::make_unique<Autopilot>(rt));
    EventSystem::install(rt);
    recorder = rt.addSystem(std::make_unique<ReplayRecorder>(rt, kContent, true));
  }
  void advance(int frames) {
    for (int i = 0; i < frames; ++i) world.runtime().advance(world.frameSeconds());
  }
  TestWorld world;
  ReplayPlayer *player = nullptr;
  ScriptedPresses *presses = nullptr;
  ReplayRecorder *recorder = nullptr;
};

// Where everything ended: the summary line, every body's pose, the store and
// the match records.
struct Ending {
  nlohmann::ordered_json summary;
  std::vector<std::tuple<std::string, float, float, float>> bodies;
  Preferences::Values prefs;
  bool win = false, lose = false, usedSkill = false;
  int coin = 0;
  bool operator==(const Ending &) const = default;
};

Ending endingOf(Runtime &rt) {
  Ending e;
  RunSummary::fill(e.summary);
  for (RigidBody *body : rt.findAllOfType<RigidBody>()) {
    const Vec3 p = body->transform().position();
    e.bodies.emplace_back(body->object().path(), p.x, p.y, body->transform().rotation());
  }
  e.prefs = Preferences::values();
  e.win = BadLogic::win;
  e.lose = BadLogic::lose;
  e.usedSkill = BoosterManager::UsedSkill;
  e.coin = CoinManager::coin;
  return e;
}

void PrintTo(const Ending &e, std::ostream *os) { *os << e.summary.dump() << " and " << e.bodies.size() << " bodies"; }

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override { Preferences::resetForTests(); }
  void TearDown() override { Preferences::resetForTests(); }
};

// A fight with presses of the pause button, a booster and resume, recorded,
// then played in a fresh world from the file text: the same summary, every body
// in the same pose, the same store.
TEST_F(ReplayRun, RecordedMatchWithPausesAndABoosterReplaysToTheSameEnding) {
  Ending recorded;
  std::string file;
  {
    Rig rig;
    Preferences::setInt("BOOSTER_STRENGH", 2);
    Preferences::setInt("COIN", 40);
    rig.world.loadScene("Classic_1");
    CoinManager::GetCoin();
    rig.presses->add("/Match/Canvas/HUD/btnPause", 8);
    rig.presses->add("/Match/Canvas/PausePanel/Panel/Resume", 8.5);
    rig.presses->add("/Match/Canvas/HUD/btnPause", 11);
    rig.presses->add("/Match/Canvas/PausePanel/BoosterCard/Boosters/Strength", 11.5);
    rig.advance(20 * 60);
    EXPECT_EQ(rig.presses->pending(), 0u);
    EXPECT_TRUE(BadLogic::boosterStengh) << "the strength booster was used";
    EXPECT_EQ(Preferences::getInt("BOOSTER_STRENGH"), 1);
    recorded = endingOf(rig.world.runtime());
    ASSERT_NE(rig.recorder->run(), nullptr);
    const Replay &run = *rig.recorder->run();
    EXPECT_EQ(run.frameCount, 20u * 60u);
    EXPECT_EQ(run.paths.size(), 3u) << "each path once";
    file = run.encode();
  }

  Replay replay;
  std::string refusal;
  ASSERT_TRUE(Replay::decode(file, kContent, replay, refusal)) << refusal;
  Ending replayed;
  {
    Rig rig(false);
    Preferences::setInt("COIN", 999);  // the player's own store, which the replay must not touch
    rig.player->play(std::move(replay));
    CoinManager::GetCoin();
    rig.world.loadScene("Classic_1");
    int frames = 0;
    while (!rig.player->finished() && frames < 30 * 60) rig.world.runtime().advance(1.0), ++frames;
    EXPECT_EQ(frames, 20 * 60) << "one recorded frame each pass, of its recorded length";
    replayed = endingOf(rig.world.runtime());
  }
  EXPECT_EQ(replayed, recorded);
  ASSERT_TRUE(Preferences::isAside());
  Preferences::bringBack();
  EXPECT_EQ(Preferences::values(), (Preferences::Values{{"COIN", 999}}));
}

// The end screen's button plays the match again where it was played: at the
// watch's end every body is where it was when the end screen showed, and the
// store and records are as the watch found them, changes made on the end screen
// included. A recording of the whole run, watch and all, then replays to the
// same ending as well.
TEST_F(ReplayRun, WatchReplayPlaysTheMatchAgainAndGivesTheEndScreenBack) {
  Replay run;
  Ending afterRun;
  {
    Rig rig;
    rig.world.loadScene("Classic_1");
    int frames = 0;
    while (!rig.recorder->matchEnded() && frames < 120 * 60) rig.advance(1), ++frames;
    ASSERT_TRUE(rig.recorder->matchEnded()) << "the autopilot's match reached its end screen";
    const Ending atEnd = endingOf(rig.world.runtime());
    const uint32_t matchFrames = rig.recorder->match().frameCount;
    EXPECT_EQ(matchFrames, static_cast<uint32_t>(frames));

    rig.advance(120);  // the end screen's buttons fade in
    Preferences::setInt("COIN", 12345);
    CoinManager::coin = 12345;
    const Ending beforeWatch = endingOf(rig.world.runtime());
    bool ended = false;
    rig.player->onWatchEnded = [&ended] { ended = true; };
    rig.presses->add("/Match/Canvas/EndGame/EndNormal/WatchReplay", Time::realtime);
    rig.advance(1);
    ASSERT_TRUE(rig.player->watching()) << "the button was pressed";
    EXPECT_TRUE(Input::playback());

    frames = 0;
    while (!ended && frames < 2 * static_cast<int>(matchFrames)) rig.advance(1), ++frames;
    ASSERT_TRUE(ended);
    EXPECT_EQ(frames, static_cast<int>(matchFrames)) << "each recorded frame once";
    EXPECT_FALSE(Input::playback());
    const Ending afterWatch = endingOf(rig.world.runtime());
    EXPECT_EQ(afterWatch.bodies, atEnd.bodies);
    EXPECT_EQ(afterWatch.summary["state"], "end screen");
    EXPECT_EQ(afterWatch.prefs, beforeWatch.prefs);
    EXPECT_EQ(afterWatch.coin, 12345);
    EXPECT_TRUE(afterWatch.win);
    EXPECT_EQ(rig.recorder->match().frameCount, matchFrames) << "watching recorded nothing";

    rig.advance(30);
    afterRun = endingOf(rig.world.runtime());
    run = *rig.recorder->run();

    // The game is live again: the button takes a second press.
    rig.presses->add("/Match/Canvas/EndGame/EndNormal/WatchReplay", Time::realtime);
    rig.advance(1);
    EXPECT_TRUE(rig.player->watching());
  }

  Rig rig(false);
  rig.player->play(std::move(run));
  rig.world.loadScene("Classic_1");
  for (int frames = 0; !rig.player->finished() && frames < 200 * 60; ++frames) rig.world.runtime().advance(1.0);
  // All but the coins the test itself wrote on the end screen, which no input
  // did.
  Ending replayed = endingOf(rig.world.runtime());
  for (Ending *e : {&replayed, &afterRun}) {
    e->summary.erase("coins");
    e->prefs.erase("COIN");
    e->coin = 0;
  }
  EXPECT_EQ(replayed, afterRun);
}

}  // namespace
}  // namespace tb::test
