/*
 * Tests the enemy roster on its own: what it counts at its start, what each kill pays and saves,
 * and when it declares the win. The enemies are bare tagged objects, and a kill is a direct call
 * to removeEnemy_ with a position, so no fight is needed. Each call lowers the count, pays the
 * next reward, writes the balance to the store and raises BadLogic::win once the count is used up
 * and the player has not lost. Endless mode and SpawnSmooth change that path, and the last tests
 * cover them and the coin text shown at the enemy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/fx/TextCoinManager.h"
#include "game/fx/TitleSkillEffect.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/progress/CoinManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

// A real store file, a world over the real content, and a roster over `enemyCount`
// bare objects tagged "Enemy".
class RosterTest : public WorldOnStoreFile {
 protected:
  // The enemies have to exist before the step, because the roster counts them once when it starts
  // and ignores later arrivals.
  EnemiesManager* makeRoster(int enemyCount) {
    for (int i = 0; i < enemyCount; ++i) world->create("Enemy " + std::to_string(i))->tag = "Enemy";
    auto* roster = world->create("Roster")->addComponent<EnemiesManager>();
    world->step();
    return roster;
  }
};

TEST_F(RosterTest, CountsTheActiveEnemiesItStartsWithAndPublishesItself) {
  world->create("Sleeping")->tag = "Enemy";
  // A switched-off enemy has the tag but is left out of the count, and so is the active object
  // without the tag.
  world->runtime().find("Sleeping")->setActive(false);
  world->create("Bystander");
  EnemiesManager* roster = makeRoster(3);
  EXPECT_EQ(EnemiesManager::Instance, roster);
  EXPECT_EQ(roster->enemies.size(), 3u);
  EXPECT_EQ(roster->numTotalEnemy, 3);
  EXPECT_EQ(roster->coinTemp, 0);

  // An enemy that appears later is not counted.
  world->create("Late")->tag = "Enemy";
  world->step();
  EXPECT_EQ(roster->numTotalEnemy, 3);

  world->runtime().destroy(&roster->object());
  // The destruction is carried out by the step, after which the static pointer must be null and
  // not point at a dead roster.
  world->step();
  EXPECT_EQ(EnemiesManager::Instance, nullptr);
}

TEST_F(RosterTest, KillsPayTenTwentyThirtyThenThirtyAndPersistTheBalance) {
  CoinManager::coin = 50;
  EnemiesManager* roster = makeRoster(3);
  struct Kill {
    int reward;
    bool winAfter;
  };
  // The reward climbs 10, 20, 30 and then stays at 30. Two more kills than there were enemies
  // still pay and leave the win standing.
  const std::vector<Kill> kills = {{10, false}, {20, false}, {30, true}, {30, true}, {30, true}};
  int expected = 50;
  for (size_t i = 0; i < kills.size(); ++i) {
    SCOPED_TRACE("kill " + std::to_string(i + 1));
    roster->removeEnemy_({float(i), 2, 0});
    expected += kills[i].reward;
    EXPECT_EQ(roster->coinTemp, kills[i].reward);
    EXPECT_EQ(CoinManager::coin, expected);
    EXPECT_EQ(BadLogic::win, kills[i].winAfter);
    EXPECT_EQ(roster->killAllEnemy(), kills[i].winAfter);
    // The count is not held at zero: after the fifth kill of three enemies it reads -2.
    EXPECT_EQ(roster->numTotalEnemy, 3 - int(i) - 1);
    // Each reward is durable at once.
    EXPECT_FALSE(Preferences::hasPendingWrites());
    EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), expected);
    world->step();
  }
  EXPECT_EQ(expected, 50 + 10 + 20 + 30 + 30 + 30);
}

TEST_F(RosterTest, AKillAtTheLargestBalanceKeepsItThere) {
  // This is the largest 32-bit signed value. Adding the reward of 10 would overflow, so the
  // balance has to stop here, and the file must hold the same number.
  CoinManager::coin = 2147483647;
  EnemiesManager* roster = makeRoster(2);
  roster->removeEnemy_({});
  EXPECT_EQ(CoinManager::coin, 2147483647);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 2147483647);
}

TEST_F(RosterTest, LastKillAfterThePlayerDiedPaysButDeclaresNoWin) {
  CoinManager::coin = 0;
  EnemiesManager* roster = makeRoster(2);
  roster->removeEnemy_({});
  BadLogic::lose = true;
  roster->removeEnemy_({});
  EXPECT_FALSE(BadLogic::win);
  EXPECT_FALSE(roster->killAllEnemy());
  // The player's death does not stop the pay: 10 for the first kill and 20 for the second.
  EXPECT_EQ(CoinManager::coin, 30);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 30);
}

TEST_F(RosterTest, TheWinHidesThePauseButtonAndOnlyTheLastKillDeclaresIt) {
  SceneObject* hudObject = world->create("HUD");
  auto* hud = hudObject->addComponent<GUIScreenSpace>();
  SceneObject* pause = world->create("btnPause", hudObject);
  hud->btnPause = pause;
  EnemiesManager* roster = makeRoster(2);
  roster->removeEnemy_({});
  world->step();
  // After the first of two kills the match goes on, so the button is still there; the second one
  // takes it away.
  EXPECT_TRUE(pause->activeSelf());
  roster->removeEnemy_({});
  EXPECT_TRUE(BadLogic::win);
  EXPECT_FALSE(pause->activeSelf());
}

TEST_F(RosterTest, EndlessModeAndSpawnSmoothNeverWinThroughTheRoster) {
  {
    CoinManager::coin = 7;
    EnemiesManager* roster = makeRoster(1);
    // In endless mode a kill reported here changes nothing: no count, no reward, no win, and not
    // even a COIN key in the store.
    roster->endlessMode = true;
    roster->removeEnemy_({});
    EXPECT_EQ(roster->numTotalEnemy, 1);
    EXPECT_EQ(roster->coinTemp, 0);
    EXPECT_EQ(CoinManager::coin, 7);
    EXPECT_FALSE(BadLogic::win);
    EXPECT_FALSE(Preferences::hasKey("COIN"));
    // The first roster is removed before the second is made, so that one alone is published as
    // Instance.
    world->runtime().destroy(&roster->object());
    world->step();
  }
  {
    EnemiesManager* roster = world->create("Spawning roster")->addComponent<EnemiesManager>();
    roster->SpawnSmooth = true;
    world->step();
    ASSERT_EQ(roster->numTotalEnemy, 1);  // the enemy of the first block is still there
    for (int kill = 1; kill <= 3; ++kill) {
      roster->removeEnemy_({});
      // The count runs 1, 0, -1, -2. A plain roster would declare the win at 0, but here the
      // rewards are paid and no win follows.
      EXPECT_EQ(roster->numTotalEnemy, 1 - kill);
      EXPECT_FALSE(BadLogic::win);
    }
    // The 7 coins come from the first block, whose kill added none.
    EXPECT_EQ(CoinManager::coin, 7 + 10 + 20 + 30);
  }
}

TEST_F(RosterTest, KillShowsItsRewardAsACoinTextAtTheEnemy) {
  SceneObject* texts = world->create("Coin texts");
  auto* pool = texts->addComponent<TextCoinManager>();
  pool->pref = "fx/TextCoin";
  pool->maxNum = 3;
  EnemiesManager* roster = makeRoster(3);
  roster->removeEnemy_({4, 6, 0});
  roster->removeEnemy_({-2, 1, 0});
  // The pool is filled to its full size of 3 even though two kills need only two texts.
  ASSERT_EQ(pool->Gos.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SceneObject* copy = pool->Gos[i].get();
    ASSERT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->getComponent<TitleSkillEffect>()->shown, i == 0 ? "10" : "20");
  }
  EXPECT_EQ(pool->Gos[0]->transform().position(), (Vec3{4, 6, 0}));
  // The kill at height 1 shows its text at 0.5, while the one at height 6 keeps its height.
  EXPECT_EQ(pool->Gos[1]->transform().position(), (Vec3{-2, 0.5f, 0}));
}

}  // namespace
}  // namespace tb::test
