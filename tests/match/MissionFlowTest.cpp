/*
 * Plays the Classic_1 level end to end and checks what it leaves in the preferences file. One
 * fixture launches headless runs and judges them by their JSON summary and the values on disk, so
 * what one run earns reaches the next through the store. The other loads the scene in-process on a
 * store it seeds first, then clicks the real buttons and advances real time from the mission panel
 * to the end screen. Both take their store file from PrefsFolder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/match/BoosterScript.h"
#include "game/match/CompleteMissionScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/LoadInfoMission.h"
#include "game/match/MissionScript.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// The real program on one store file: the menu's first start, then Classic_1 played by the
// autopilot until a seed wins, then the same level again as a replay.
class MissionFlow : public PrefsFolder {
 protected:
  nlohmann::json run(const std::string& args) { return runHeadless(args); }
  // Seeds are tried in turn so that one lost fight does not fail the test.
  bool winClassic1(const std::string& extra = "") {
    for (int seed = 1; seed <= 4; ++seed) {
      nlohmann::json summary = run("--scene Classic_1 --seconds 75 --autopilot --seed " + std::to_string(seed) + extra);
      // A summary without a "win" entry counts as a lost fight.
      if (summary.value("win", false)) return true;
      // A lost attempt can leave kill coins behind, which would spoil the exact COIN total checked
      // after the win. Deleting the file and running Start for a second gives the next seed the
      // same first-start values.
      fs::remove(file);
      run("--scene Start --seconds 1");
    }
    return false;
  }
  std::optional<int32_t> at(const std::string& key) { return onDiskInt(file, key); }
};

TEST_F(MissionFlow, AWonLevelWritesStarsMissionsTheNextLevelAndPaysStarsOnlyOnAReplay) {
  run("--scene Start --seconds 1");
  // A level's entry holds 4 while it is open but not yet won, and 1 to 3 stars after a win.
  // Classic2 reading 4 further down therefore means that this win opened it.
  ASSERT_EQ(at("Classic1"), 4);
  ASSERT_TRUE(winClassic1()) << "the autopilot wins Classic_1 with one of four seeds";
  const int stars = at("Classic1").value_or(0);
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 3);
  EXPECT_EQ(at("Classic1MissionA"), 1);
  EXPECT_EQ(at("Classic1MissionB"), 1) << "no booster was used";
  // Missions A and B are already known to be met, so only C varies. An unmet C has no key, the
  // comparison with 1 is then false, and the sum stays 2.
  EXPECT_EQ(stars, 2 + (at("Classic1MissionC") == 1));
  EXPECT_EQ(at("Classic2"), 4);
  EXPECT_EQ(at("COIN"), 50 + 10 + 20 + 30) << "the kill rewards; a first completion pays no star coins";
  EXPECT_EQ(at("BOOSTER_HEALTH"), 1);

  // Played again, the level is a replay: the win pays 10 per mission met, and stars never drop.
  const int coins = *at("COIN");
  nlohmann::json again = run("--scene Classic_1 --seconds 75 --autopilot --seed 1");
  ASSERT_TRUE(again.is_object());
  // A missing count defaults to 3 alive, hence 0 kills. The rewards table is cumulative: with one
  // enemy alive, kills is 2 and the payment is 10 + 20 = 30.
  const int kills = 3 - again.value("enemiesAlive", 3);
  const int rewards[] = {0, 10, 30, 60};
  // Either outcome of seed 1 is accepted, each with its own sum. A win with 3 stars on disk adds
  // 60 for the kills and 30 for the missions, so 90.
  if (again.value("win", false))
    EXPECT_EQ(at("COIN"), coins + 60 + 10 * *at("Classic1"));
  else
    EXPECT_EQ(at("COIN"), coins + rewards[kills]) << "a lost replay pays only its kills";
  EXPECT_GE(at("Classic1").value_or(0), stars);
}

// The real Classic_1 scene, first played after the first start, on a real store file.
class Classic1Scene : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(Preferences::open(file));
    // Each booster starts at one, so a later 0 for BOOSTER_KILL shows that the click spent it.
    for (const char* key : {"BOOSTER_HEALTH", "BOOSTER_STRENGH", "BOOSTER_KILL", "NEVERSHOWAGAIN"})
      Preferences::setInt(key, 1);
    Preferences::setInt("Classic1", 4);
    Preferences::setInt("COIN", 50);
    Preferences::flush();
    CoinManager::GetCoin();
    // This static outlives a test. Left true, it would make the win pay star coins on top of the
    // kill rewards.
    RAMMode::replay = false;
    world->loadScene("Classic_1");
    world->step();
  }
  void TearDown() override {
    // Teardown runs in reverse of SetUp: the scene's objects go before the store folder's own
    // teardown.
    world.reset();
    PrefsFolder::TearDown();
  }
  // Paths are relative to the match canvas. A wrong path is reported with its text, but the
  // expectation does not stop the test and null is returned.
  SceneObject* at(const char* path) {
    SceneObject* canvas = world->runtime().find("/Match/Canvas");
    SceneObject* o = canvas ? canvas->findChild(path) : nullptr;
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Per row of a list: its text, and whether the tick (not the cross) shows.
  std::vector<std::pair<std::string, bool>> rows(const char* listPath) {
    auto* list = at(listPath)->getComponent<LoadInfoMission>();
    std::vector<std::pair<std::string, bool>> out;
    for (MissionScript* row : {list->missA.get(), list->missB.get(), list->missC.get()})
      out.emplace_back(row->txtMission->text, row->completedMission->checkY->object().activeSelf());
    return out;
  }
  std::unique_ptr<TestWorld> world;
};

using Rows = std::vector<std::pair<std::string, bool>>;

TEST_F(Classic1Scene, MissionsShowFirstThenTheMatchStartsAtFightOrByItself) {
  SceneObject* view = at("MissionPanel/View");
  EXPECT_TRUE(view->activeInHierarchy());
  EXPECT_EQ(rows("MissionPanel/View/Panel/List"),
            (Rows{{"Kill all enemies", false}, {"Don't use any booster", false}, {"Complete in 30 seconds", false}}));
  // One second is well inside the panel's own wait, which the second half of this test places
  // between two and three seconds.
  world->advanceRealTime(1.0);
  EXPECT_EQ(GUIManager::Instance->matchState(), "entering") << "the missions hold the start";
  at("MissionPanel/View/Panel/Fight")->getComponent<Button>()->click();
  world->step();
  EXPECT_FALSE(view->activeInHierarchy());
  EXPECT_EQ(GUIManager::Instance->matchState(), "countdown");

  // Left alone, the panel starts the match by itself.
  world.reset();
  // The fresh world forgets the click above, so the wait is measured from zero: still entering at
  // 2.0 seconds, in countdown at 2.0 + 1.0 = 3.0. The seeded values were flushed in SetUp, so
  // reopening the file finds them.
  world = std::make_unique<TestWorld>();
  ASSERT_TRUE(Preferences::open(file));
  world->loadScene("Classic_1");
  world->advanceRealTime(2.0);
  EXPECT_EQ(GUIManager::Instance->matchState(), "entering");
  world->advanceRealTime(1.0);
  EXPECT_EQ(GUIManager::Instance->matchState(), "countdown");
}

TEST_F(Classic1Scene, AKillBoosterFromThePausePanelWinsAndTheEndScreenListsTheMissions) {
  at("MissionPanel/View/Panel/Fight")->getComponent<Button>()->click();
  world->advanceRealTime(5.0);
  ASSERT_EQ(GUIManager::Instance->matchState(), "fighting");
  EXPECT_FALSE(at("PausePanel/BoosterCard/Boosters/Kill/Cover")->activeSelf());

  // The booster card belongs to the pause panel, so the match is paused first; the booster click
  // alone must then resume it.
  GUIManager::Instance->click_Pause();
  at("PausePanel/BoosterCard/Boosters/Kill")->getComponent<BoosterScript>()->btn->click();
  EXPECT_EQ(GUIManager::Instance->matchState(), "fighting") << "a booster resumes the match";
  world->advanceRealTime(0.6);
  EXPECT_EQ(EnemiesManager::Instance->numTotalEnemy, 0);
  world->advanceRealTime(5.5);
  EXPECT_EQ(GUIManager::Instance->matchState(), "end screen");
  EXPECT_EQ(rows("EndGame/EndNormal/Missions"),
            (Rows{{"Kill all enemies", true}, {"Don't use any booster", false}, {"Complete in 30 seconds", true}}));
  // Two stars: all enemies fell and the time was short, but the booster cost mission B. An unmet
  // mission gets no key at all, so B reads as nullopt rather than 0.
  EXPECT_EQ(onDiskInt(file, "Classic1"), 2);
  EXPECT_EQ(onDiskInt(file, "Classic1MissionA"), 1);
  EXPECT_EQ(onDiskInt(file, "Classic1MissionB"), std::nullopt);
  EXPECT_EQ(onDiskInt(file, "Classic1MissionC"), 1);
  EXPECT_EQ(onDiskInt(file, "Classic2"), 4);
  EXPECT_EQ(onDiskInt(file, "BOOSTER_KILL"), 0);
  // Kills made by the booster pay like any others, 50 + 60 = 110, and a first win adds nothing for
  // its stars.
  EXPECT_EQ(onDiskInt(file, "COIN"), 50 + 10 + 20 + 30);
}

}  // namespace
}  // namespace tb::test
