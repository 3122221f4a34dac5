/*
 * Plays the Classic_1 level with its real content and checks the roster, the camera's enemy slots,
 * the kill rewards and the saved balance. Two tests work inside this process on the world that
 * SetUp loads and steps once. The last one gives up that world and runs the headless program twice
 * on the same store file, then compares the saved coins with the number of kills it reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fx/CameraScript.h"
#include "game/match/EnemiesManager.h"
#include "game/progress/CoinManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// The Classic_1 fight with its real fighters, roster, camera and pools, on a real store file.
class ClassicMatch : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(Preferences::open(file));
    // The balance is set before the scene loads, and the totals in these tests count up from this
    // 50.
    CoinManager::coin = 50;
    world->loadScene("Classic_1");
    world->step();
    ASSERT_NE(EnemiesManager::Instance, nullptr);
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }
  std::unique_ptr<TestWorld> world;
};

TEST_F(ClassicMatch, TheRosterAndTheCameraTrackTheThreeEnemies) {
  EnemiesManager* roster = EnemiesManager::Instance;
  EXPECT_EQ(roster->numTotalEnemy, 3);
  ASSERT_NE(CameraScript::Instance, nullptr);
  ASSERT_EQ(CameraScript::Instance->enemiesTrans.size(), 3u);
  for (auto& slot : CameraScript::Instance->enemiesTrans) {
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->name, "CenterPoint");
  }
  EXPECT_EQ(CameraScript::Instance->player->name, "FollowPoint");
}

TEST_F(ClassicMatch, KillBoosterKillsEveryLiveEnemyPaysEachAndWins) {
  EnemiesManager* roster = EnemiesManager::Instance;
  // deleteAllEnemy works through the list that findeEnemies fills. With that list still empty it
  // kills no one, and the count stays at 3.
  roster->deleteAllEnemy();
  EXPECT_EQ(roster->numTotalEnemy, 3) << "nothing to kill before the first findeEnemies";

  roster->findeEnemies();
  ASSERT_EQ(roster->emiesFindNew.size(), 3u);
  roster->deleteAllEnemy();
  EXPECT_EQ(roster->numTotalEnemy, 0);
  // Three kills in one call still pay rising rewards, 10, 20 and 30, for a total of 110.
  EXPECT_EQ(CoinManager::coin, 50 + 10 + 20 + 30);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 110);
  EXPECT_TRUE(BadLogic::win);
  for (auto& slot : CameraScript::Instance->enemiesTrans) EXPECT_FALSE(slot) << "a dead enemy's slot is emptied";

  // The player dying after the win declares nothing.
  ASSERT_NE(PlayerMovement::Instance, nullptr);
  HealthScript* player = PlayerMovement::Instance->object().getComponent<HealthScript>();
  ASSERT_NE(player, nullptr);
  player->death();
  EXPECT_TRUE(player->deathed);
  EXPECT_FALSE(BadLogic::lose);

  // The dead enemies are destroyed a few seconds later; a second kill booster skips them.
  world->advanceRealTime(5.0);
  roster->deleteAllEnemy();
  EXPECT_EQ(roster->numTotalEnemy, 0);
  EXPECT_EQ(CoinManager::coin, 110);
}

// The real program: the menu's first start, then a 90-second autopilot fight on the same store.
TEST_F(ClassicMatch, HeadlessFightLeavesTheKillRewardsInTheStore) {
  auto run = [&](const std::string& args) { return runHeadless(args); };
  // The world and the open store are let go before the file is removed, so nothing held in this
  // process can write old values back while the program uses it.
  world.reset();
  Preferences::resetForTests();
  fs::remove(file);
  // The menu's start on a missing file must leave the opening balance of 50, on which the expected
  // totals below are built.
  run("--scene Start --seconds 1");
  const nlohmann::json summary = run("--scene Classic_1 --seconds 90 --autopilot");
  ASSERT_TRUE(summary.is_object());
  // A summary without the field counts as three enemies alive, which means no kills and no reward.
  const int kills = 3 - summary.value("enemiesAlive", 3);
  ASSERT_GE(kills, 0);
  // Running totals indexed by kills: 0, then 10, 10 + 20 and 10 + 20 + 30.
  const int rewards[] = {0, 10, 30, 60};
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50 + rewards[kills]) << summary.dump();
  // The autopilot need not win within 90 seconds, so the win is checked for consistency and not
  // demanded.
  if (summary.value("win", false)) {
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50 + 10 + 20 + 30);
  }
}

}  // namespace
}  // namespace tb::test
