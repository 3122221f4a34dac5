/*
 * Checks the spawners that bring pooled enemies into a running fight, and the endless mode built
 * on them. Some tests load the real endless scene and go through its countdown with openEndless().
 * Others build a bare spawner with its own points, pool size and templates, to pin down one rule
 * at a time. The path under test runs from a death to a request, to the choice of the farthest
 * spawn point, to the next inactive copy of the pool, with count telling how many copies have been
 * used. A built spawner needs a step to fill its pool and a real second before it accepts
 * requests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fighter/SetupScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/fx/CameraScript.h"
#include "game/match/EndGameScript.h"
#include "game/match/EndlessModeManager.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/VikingSpawnEnemy.h"
#include "game/progress/CoinManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

class EndlessMode : public WorldOnStoreFile {
 protected:
  // The real endless scene, through its countdown.
  EndlessModeManager& openEndless() {
    world->loadScene("EndlessMode");
    // 4.6 real seconds outlast the countdown, and also the first second in which a spawner drops
    // requests. The state check makes a slow start fail here and not somewhere later in a test.
    world->advanceRealTime(4.6);
    EXPECT_EQ(GUIManager::Instance->matchState(), "fighting");
    return *EndlessModeManager::Instance_;
  }
  // A dead enemy can still be in the scene with its tag, so the deathed flag decides. Pool copies
  // that are still switched off do not count as enemies here.
  std::vector<HealthScript*> liveEnemies() {
    std::vector<HealthScript*> out;
    for (SceneObject* e : world->runtime().findAllWithTag("Enemy"))
      if (auto* h = e->getComponent<HealthScript>(); h && !h->deathed) out.push_back(h);
    return out;
  }
  // A pool entry refers to a child of the copy, so it is the parent that is switched on when the
  // fighter comes in.
  int activePoolCopies(const EndlessModeManager& spawner) {
    int n = 0;
    for (const auto& c : spawner.transEnemy)
      if (c && c->parent() && c->parent()->activeSelf()) ++n;
    return n;
  }
};

TEST_F(EndlessMode, EachDeathIsReplacedOneRealSecondLaterAtTheFarthestPointWithoutCoinsOrWin) {
  CoinManager::coin = 40;
  EndlessModeManager& spawner = openEndless();
  ASSERT_EQ(spawner.transEnemy.size(), static_cast<size_t>(spawner.maxEnemy));
  EXPECT_EQ(activePoolCopies(spawner), 0);
  const size_t startingEnemies = liveEnemies().size();
  ASSERT_EQ(startingEnemies, 3u);
  for (int kill = 1; kill <= 4; ++kill) {
    SCOPED_TRACE(kill);
    liveEnemies().front()->death();
    // The two waits fall on either side of the one-second delay: at 0.9 s the count has not moved,
    // at 1.1 s the replacement is there.
    world->advanceRealTime(0.9);
    EXPECT_EQ(spawner.count, kill - 1);
    world->advanceRealTime(0.2);
    ASSERT_EQ(spawner.count, kill);
    // Copies are used in pool order, so the first kill brings entry 0 and the fourth brings entry
    // 3.
    SceneObject* fresh = spawner.transEnemy[kill - 1]->parent();
    EXPECT_TRUE(fresh->activeSelf());
    // One enemy died and one came in, so the number of live enemies is back at three after each
    // round.
    EXPECT_EQ(liveEnemies().size(), startingEnemies);
    EXPECT_EQ(GUIScreenSpace::Instance->txtTime->text, " " + std::to_string(kill));
    // The spawn point farthest from the player's follow point when the request came.
    const Vec3 player = CameraScript::Instance->player->transform().position();
    float farthest = 0;
    for (const auto& p : spawner.posSpawn) farthest = std::max(farthest, (p->transform().position() - player).length());
    // The player has kept moving since the request was made, so the chosen point may by now fall
    // short of the farthest by up to 3 units.
    EXPECT_NEAR((spawner.posSpawn[spawner.indexMax]->transform().position() - player).length(), farthest, 3.0f);
  }
  EXPECT_EQ(activePoolCopies(spawner), 4);
  EXPECT_EQ(CoinManager::coin, 40);
  EXPECT_FALSE(BadLogic::win);
  // The roster's total stays at its starting 3, since in endless mode kills neither lower it nor
  // lead to a win.
  EXPECT_EQ(EnemiesManager::Instance->numTotalEnemy, 3);
}

// Death lets go of every joint; the fighter's core body, too, must stay inside the arena.
TEST_F(EndlessMode, TheFallenPlayerStaysInTheArena) {
  openEndless();
  SceneObject& player = PlayerMovement::Instance->object();
  // The player dies here with no blow landed, and the 30 seconds that follow give the loose bodies
  // time to fall and drift.
  PlayerMovement::Instance->healthPlayer->death();
  world->advanceRealTime(30);
  const CameraScript& camera = *CameraScript::Instance;  // its bounds are the arena's rim
  for (RigidBody* body : player.getComponentsInChildren<RigidBody>()) {
    const Vec2 at = body->position();
    EXPECT_TRUE(at.x > camera.viewBoundsMin.x && at.x < camera.viewBoundsMax.x && at.y > camera.viewBoundsMin.y &&
                at.y < camera.viewBoundsMax.y)
        << body->object().name << " at " << at.x << ", " << at.y;
  }
}

TEST_F(EndlessMode, TheBestKillIsWrittenOnlyWhenBeaten) {
  struct Case {
    int stored, kills, shownBest;
  };
  // With 9 stored, 12 kills set a new best of 12. With 20 stored, the same 12 kills leave the 20
  // on the screen and in the file.
  for (const Case c : {Case{9, 12, 12}, Case{20, 12, 20}}) {
    SCOPED_TRACE(c.stored);
    Preferences::setInt("BESTKILL", c.stored);
    // Flushed so that the file holds the old best before the match, and the final check compares
    // against a value that was really there.
    Preferences::flush();
    EndlessModeManager& spawner = openEndless();
    // The count is set directly, which spares the test twelve real kills and their spawn delays.
    spawner.count = c.kills;
    PlayerMovement::Instance->healthPlayer->death();
    // The end screen comes 5 real seconds after the death, so 5.2 is just past it.
    world->advanceRealTime(5.2);
    EndGameScript& end = *GUIManager::Instance->endGameScript;
    ASSERT_TRUE(end.endLessModeGo->activeInHierarchy());
    EXPECT_FALSE(end.endgameNormal->activeSelf());
    EXPECT_EQ(end.txtBestkill->text, std::to_string(c.shownBest));
    EXPECT_EQ(end.txtCurrentkill->text, std::to_string(c.kills));
    EXPECT_EQ(std::get<int32_t>(onDisk(file).at("BESTKILL")), c.shownBest);
  }
}

// Spawn points at distances 5, 9 and 9 from the player: ties go to the earlier point.
TEST_F(EndlessMode, TheFarthestPointWinsAndTiesGoToTheEarlier) {
  auto* spawner = world->create("Spawner")->addComponent<EndlessModeManager>();
  for (Vec3 at : {Vec3{5, 0, 0}, Vec3{0, 9, 0}, Vec3{-9, 0, 0}}) {
    SceneObject* p = world->create("Point");
    p->transform().setPosition(at);
    spawner->posSpawn.emplace_back(p);
  }
  // The player's position passed in is the origin. The third point is also 9 away but does not
  // replace the second, so the choice stays at index 1.
  EXPECT_EQ(spawner->positionSpwan({}), (Vec3{0, 9, 0}));
  EXPECT_EQ(spawner->indexMax, 1);
}

TEST_F(EndlessMode, RequestsInTheFirstRealSecondAreDroppedAndAUsedUpPoolBringsNoMore) {
  SceneObject* point = world->create("Point");
  auto* spawner = world->create("Spawner")->addComponent<EndlessModeManager>();
  spawner->enemies = {"fighters/EndlessEnemy"};
  spawner->maxEnemy = 2;
  spawner->posSpawn.emplace_back(point);
  world->step();
  // Asked at once, within the first second. The count is still 0 after 1.1 s, so the request was
  // dropped and not kept for later.
  spawner->_GetEnemy({});
  world->advanceRealTime(1.1);
  EXPECT_EQ(spawner->count, 0);
  // Three requests meet a pool of two: the third finds no copy left and the count stops at 2.
  for (int i = 0; i < 3; ++i) spawner->_GetEnemy({});
  EXPECT_EQ(spawner->count, 2);
  for (const auto& c : spawner->transEnemy) EXPECT_TRUE(c->parent()->activeSelf());
}

// One template everywhere: the standing fighter and three copies brought in must all touch
// each other, so each copy comes in on an enemy layer of its own.
TEST_F(EndlessMode, FightersOfOneKindComeInOnLayersOfTheirOwn) {
  SceneObject* standing = world->instantiate("fighters/EndlessEnemy");
  auto* spawner = world->create("Spawner")->addComponent<EndlessModeManager>();
  spawner->enemies = {"fighters/EndlessEnemy"};
  spawner->maxEnemy = 3;
  spawner->posSpawn.emplace_back(world->create("Point"));
  world->step();
  // Waits out the opening second, or the three requests below would be dropped and no copy would
  // come in.
  world->advanceRealTime(1.1);
  for (int i = 0; i < 3; ++i) spawner->_GetEnemy({});
  world->step();
  std::vector<SceneObject*> fighters = {standing};
  for (const auto& c : spawner->transEnemy) fighters.push_back(c->parent());
  auto* physics = world->runtime().system<PhysicsSystem>();
  for (size_t i = 0; i < fighters.size(); ++i) {
    const auto* setup = fighters[i]->getComponent<SetupScript>();
    const int layer = Layers::index(setup->fix_nameOfLayer);
    // The layer named in the setup must be the one the limbs are really on, otherwise the
    // collision check below would say nothing about them.
    for (SwapColorOnHit* limb : fighters[i]->getComponentsInChildren<SwapColorOnHit>())
      EXPECT_EQ(limb->object().layer(), layer) << limb->object().name;
    // j stays below i, so each pair is compared once and no fighter with itself: four fighters
    // make six pairs.
    for (size_t j = 0; j < i; ++j) {
      const int other = Layers::index(fighters[j]->getComponent<SetupScript>()->fix_nameOfLayer);
      EXPECT_TRUE(physics->layersCollide(layer, other)) << setup->fix_nameOfLayer << " and fighter " << j;
    }
  }
  EXPECT_EQ(standing->getComponent<SetupScript>()->fix_nameOfLayer, "Enemy4") << "a standing fighter keeps its layer";
}

// Two starting enemies and three in the pool: the second to fourth kills each bring one,
// the fifth wins.
TEST_F(EndlessMode, ASpawningLevelIsWonAtTheDeathAfterItsPoolIsUsedUp) {
  // Bare tagged objects are enough, because the kills below are reported straight to the roster
  // and no fighter has to die.
  for (int i = 0; i < 2; ++i) world->create("Enemy " + std::to_string(i))->tag = "Enemy";
  auto* roster = world->create("Roster")->addComponent<EnemiesManager>();
  // With this flag the roster leaves the win to the spawner, so an emptied roster alone does not
  // end the level.
  roster->SpawnSmooth = true;
  SceneObject* point = world->create("Point");
  auto* spawner = world->create("Spawner")->addComponent<VikingSpawnEnemy>();
  spawner->enemies = {"fighters/Enemy"};
  spawner->maxEnemy = 3;
  spawner->posSpawn.emplace_back(point);
  world->step();
  world->advanceRealTime(1.1);
  EXPECT_EQ(roster->numTotalEnemy, 2);
  // Spawn count after each kill. The first kill brings no one, the next three use up the pool, and
  // the fifth finds it empty, which is the win.
  const std::vector<int> spawnedAfter = {0, 1, 2, 3, 3};
  for (size_t kill = 0; kill < spawnedAfter.size(); ++kill) {
    SCOPED_TRACE(kill + 1);
    roster->removeEnemy_({});
    EXPECT_EQ(spawner->count, spawnedAfter[kill]);
    EXPECT_EQ(BadLogic::win, kill + 1 == spawnedAfter.size());
  }
  // A kill after the player fell declares nothing.
  BadLogic::win = false;
  BadLogic::lose = true;
  roster->removeEnemy_({});
  EXPECT_FALSE(BadLogic::win);
}

}  // namespace
}  // namespace tb::test
