/*
 * Checks how MissionManager judges a finished match: which missions count, what is saved, what is
 * paid and what the two mission lists show. A test first puts the level's earlier results in the
 * store, then builds the scene with play(), then calls finish() to set the match's outcome and
 * trigger the judgement. That order matters, because earlier results are shown at creation and
 * finish() uses objects that play() made. Wins are covered by a table of cases, losses by a test
 * that compares the whole store file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/BoosterManager.h"
#include "game/match/CompleteMissionScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/LoadInfoMission.h"
#include "game/match/MissionManager.h"
#include "game/match/MissionScript.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// What is known about the level before the match. The defaults describe a first play: no mission
// met, state 4 for open but unwon, not a replay.
struct Level {
  bool flagA = false, flagB = false, flagC = false;
  int state = 4;
  bool replay = false;
};

// Level 3 of "Classic" on a real store file: the real player fighter (health 100), a roster,
// the HUD's fight timer, and the real mission panel and end-screen list over one manager.
class Missions : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(Preferences::open(file));
    // Mode and level name join into the store keys, giving "Classic3" and "Classic3MissionA" to
    // "Classic3MissionC".
    RAMMode::nameMode = "Classic";
    RAMMode::nameLevel = "3";
    // The balance of 100 is the base for the coin checks, in memory and on disk.
    CoinManager::coin = 100;
    CoinManager::UpCoin();
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }

  // A false flag is left out rather than stored as 0, which is why the checks expect nullopt for
  // an unmet mission. Call this before play(), since the lists show stored results as soon as the
  // manager exists.
  void store(const Level& level) {
    if (level.flagA) Preferences::setInt("Classic3MissionA", 1);
    if (level.flagB) Preferences::setInt("Classic3MissionB", 1);
    if (level.flagC) Preferences::setInt("Classic3MissionC", 1);
    Preferences::setInt("Classic3", level.state);
    Preferences::flush();
    RAMMode::replay = level.replay;
  }

  // The scene of one match; `third` configures the manager before its creation.
  void play(MISSION third = MISSION::HEALTH_LEFT, float threshold = 30, float seconds = 15) {
    player = world->instantiate("fighters/Player");
    // With a health of 100, damage points equal percentage points, which finish() relies on.
    player->getComponent<HealthScript>()->health = 100;
    world->create("Roster")->addComponent<EnemiesManager>();
    hud = world->create("HUD")->addComponent<GUIScreenSpace>();
    panel = world->instantiate("match/MissionPanel")->findChild("View/Panel/List")->getComponent<LoadInfoMission>();
    endList = world->instantiate("match/MissionList")->getComponent<LoadInfoMission>();
    SceneObject* holder = world->create("Missions");
    // The holder stays inactive while the manager is configured, so its start-up code runs only at
    // setActive(true), with the third mission, its limits and both lists in place. Added to an
    // active object, it could start with default values and no lists.
    holder->setActive(false);
    missions = holder->addComponent<MissionManager>();
    missions->missC = third;
    missions->rate_health_left = threshold;
    missions->completeInSeconds = seconds;
    missions->loadInfo = {panel, endList};
    holder->setActive(true);
    world->step();
    ASSERT_EQ(PlayerMovement::Instance, player->getComponent<PlayerMovement>());
  }

  // Needs a scene from play(). Damage is the complement of the health wanted: 30 percent left
  // means 100 - 30 = 70. The win and booster statics are set on each call, so nothing carries over
  // from an earlier match.
  void finish(bool won, int healthLeftPercent, bool boosterUsed = false, float timer = 10) {
    BadLogic::win = won;
    BoosterManager::UsedSkill = boosterUsed;
    player->getComponent<HealthScript>()->dame = 100 - healthLeftPercent;
    hud->timer = timer;
    missions->_setAllMisssion(won, RAMMode::nameMode, RAMMode::nameLevel);
  }

  // Binds the fixture's own file, so tests pass just the key.
  std::optional<int> onDiskInt(const std::string& key) { return PrefsFolder::onDiskInt(file, key); }

  // What one list shows: the texts and, per row, whether the tick (not the cross) is up.
  static std::vector<std::pair<std::string, bool>> shown(LoadInfoMission* list) {
    std::vector<std::pair<std::string, bool>> rows;
    for (MissionScript* row : {list->missA.get(), list->missB.get(), list->missC.get()}) {
      CompleteMissionScript* mark = row->completedMission.get();
      const bool tick = mark->checkY->object().activeSelf();
      // Reading the tick alone would miss a row with both marks up or both down.
      EXPECT_NE(tick, mark->checkX->object().activeSelf()) << "exactly one of tick and cross";
      rows.emplace_back(row->txtMission->text, tick);
    }
    return rows;
  }

  std::unique_ptr<TestWorld> world;
  // These point into objects owned by the world. They dangle once it is reset, until play() fills
  // them again.
  SceneObject* player = nullptr;
  GUIScreenSpace* hud = nullptr;
  LoadInfoMission* panel = nullptr;
  LoadInfoMission* endList = nullptr;
  MissionManager* missions = nullptr;
};

TEST_F(Missions, TextsAndEarlierResultsShowOnBothListsAtCreation) {
  // A and C were met earlier and B was not. No finish() follows, so the ticks can only come from
  // the store.
  store({.flagA = true, .flagC = true, .state = 2});
  play();
  using Rows = std::vector<std::pair<std::string, bool>>;
  const Rows expected = {{"Kill all enemies", true}, {"Don't use any booster", false}, {"> 30% health left", true}};
  EXPECT_EQ(shown(panel), expected);
  EXPECT_EQ(shown(endList), expected);
  EXPECT_EQ(MissionManager::Instance, missions);
  EXPECT_FLOAT_EQ(missions->missCConfig.special, 30);
  EXPECT_FALSE(missions->missC_is_2);

  struct TextCase {
    MISSION kind;
    float threshold, seconds;
    const char* text;
  };
  // Whole limits print without decimals (15) and fractions keep theirs (22.5). KILL_ALL as the
  // third mission is worded as a time limit too, and missC_is_2 is true for both kinds other than
  // HEALTH_LEFT.
  for (const TextCase& t : {TextCase{MISSION::HEALTH_LEFT, 12.5f, 15, "> 12.5% health left"},
                            TextCase{MISSION::COMPLETE_IN, 30, 15, "Complete in 15 seconds"},
                            TextCase{MISSION::KILL_ALL, 30, 22.5f, "Complete in 22.5 seconds"}}) {
    SCOPED_TRACE(t.text);
    // The old world is destroyed before the next is built, so two managers never exist at once.
    world.reset();
    world = std::make_unique<TestWorld>();
    play(t.kind, t.threshold, t.seconds);
    EXPECT_EQ(missions->missCConfig.text, t.text);
    EXPECT_EQ(panel->missC->txtMission->text, t.text);
    EXPECT_EQ(missions->missC_is_2, t.kind != MISSION::HEALTH_LEFT);
  }
}

// One row of the table: the stored past, then the match as played, then what must be on disk. An
// expected flag is true if the mission was met now or was stored before.
struct WinCase {
  const char* what;
  Level before;
  MISSION third;
  int healthLeft;
  float timer;
  bool booster;
  bool flagA, flagB, flagC;  // stored after the win
  int state;                 // stored after the win
  int coins;                 // added by the win
};

class MissionWins : public Missions, public ::testing::WithParamInterface<WinCase> {};

TEST_P(MissionWins, SaveFlagsStarsOnlyUpwardAndReplayCoins) {
  const WinCase& w = GetParam();
  store(w.before);
  play(w.third);
  // The manager judges once here; everything below reads the result.
  finish(true, w.healthLeft, w.booster, w.timer);
  EXPECT_FALSE(Preferences::hasPendingWrites()) << "the judgement leaves everything durable";
  EXPECT_EQ(onDiskInt("Classic3MissionA"), w.flagA ? std::optional(1) : std::nullopt);
  EXPECT_EQ(onDiskInt("Classic3MissionB"), w.flagB ? std::optional(1) : std::nullopt);
  EXPECT_EQ(onDiskInt("Classic3MissionC"), w.flagC ? std::optional(1) : std::nullopt);
  EXPECT_EQ(onDiskInt("Classic3"), w.state);
  EXPECT_EQ(CoinManager::coin, 100 + w.coins);
  EXPECT_EQ(onDiskInt("COIN"), 100 + w.coins);
  // On a win a, b and c include missions stored earlier. ReplayMeetingLessNeverLowersTheStars
  // fails B and C in this match, yet its stored B still counts: A and B make 2 stars and 20 coins.
  const int stars = int(missions->a) + int(missions->b) + int(missions->c);
  // Ties the table to the rule, so a row with an inconsistent coin figure fails by itself.
  EXPECT_EQ(w.coins, w.before.replay ? 10 * stars : 0);
  for (LoadInfoMission* list : {panel, endList}) {
    auto rows = shown(list);
    EXPECT_EQ(rows[0].second, missions->a);
    EXPECT_EQ(rows[1].second, missions->b);
    EXPECT_EQ(rows[2].second, missions->c);
  }
}

constexpr MISSION H = MISSION::HEALTH_LEFT, T = MISSION::COMPLETE_IN;
// The rows sit on both sides of each limit. Health must exceed 30 percent, so 30 fails and 31
// passes; the timer may equal 15 seconds, so 15.0 passes and 15.3 fails.
// StoredThreeWithoutFlagsStaysThree meets only A: it pays 10, but the stored 3 is not lowered to
// 1. The first field becomes the test's name, so it may hold only letters and digits, without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Judgement, MissionWins,
    ::testing::Values(
        WinCase{"FirstWinAllThreeNoStarCoins", {}, H, 50, 10, false, true, true, true, 3, 0},
        WinCase{"ReplayWithBoosterKeepsThreeAndPaysThirty", {true, true, true, 3, true}, H, 50, 10, true, true, true,
                true, 3, 30},
        WinCase{"ReplayMeetingLessNeverLowersTheStars", {true, true, false, 2, true}, H, 10, 10, true, true, true,
                false, 2, 20},
        WinCase{"StoredThreeWithoutFlagsStaysThree", {.state = 3, .replay = true}, H, 10, 10, true, true, false, false,
                3, 10},
        WinCase{"ThirtyPercentLeftIsNotEnough", {}, H, 30, 10, false, true, true, false, 2, 0},
        WinCase{"ThirtyOnePercentLeftIs", {}, H, 31, 10, false, true, true, true, 3, 0},
        WinCase{"TimerAtTheLimitMeetsIt", {}, T, 5, 15.0f, false, true, true, true, 3, 0},
        WinCase{"TimerPastTheLimitDoesNot", {}, T, 90, 15.3f, false, true, true, false, 2, 0},
        WinCase{"UsingABoosterFailsTheSecond", {}, H, 90, 10, true, true, false, true, 2, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST_F(Missions, ALossJudgesForTheListsAndWritesNothing) {
  store({.flagC = true});
  play();
  // Taken after play(), so the comparison isolates what the judgement itself writes.
  const std::string before = readText(file);
  finish(false, 80, false);
  EXPECT_FALSE(Preferences::hasPendingWrites());
  EXPECT_EQ(readText(file), before);
  EXPECT_EQ(CoinManager::coin, 100);
  using Rows = std::vector<std::pair<std::string, bool>>;
  // The loss fails the first row, while no booster and 80 percent health tick the other two. B's
  // tick is for display only: its key stays unwritten.
  const Rows expected = {{"Kill all enemies", false}, {"Don't use any booster", true}, {"> 30% health left", true}};
  EXPECT_EQ(shown(panel), expected);
  EXPECT_EQ(shown(endList), expected);

  // Even a replay's loss pays nothing and writes nothing.
  RAMMode::replay = true;
  finish(false, 80, false);
  EXPECT_EQ(readText(file), before);
  EXPECT_EQ(CoinManager::coin, 100);
}

}  // namespace
}  // namespace tb::test
