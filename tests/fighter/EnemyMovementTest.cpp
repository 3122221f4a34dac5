/*
 * Checks how the enemy's steering component turns the player's distance and direction into the two
 * inputs, h and v, of the enemy's locomotion. The steering acts on the range flag measured in the
 * frame before, so a test that changes the range needs one frame to update the flag and a second
 * to see the inputs follow. A manoeuvre started by switchDirection overrides the normal chase for
 * a while and then blocks new ones. Its phases are timed in real seconds, so those checks run in
 * slow motion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/fighter/EnemyMovement.h"
#include "game/match/GUIManager.h"
#include "tests/fighter/FighterFixture.h"

using namespace tb;
using fightertest::Fighters;

namespace {

// An enemy whose locomotion is switched off, so the fighters stay where they are and the
// brain's inputs can be read from the locomotion after every frame.
struct Brain {
  // The player starts 6 units higher than the enemy, so the direction has a vertical part: the
  // roots are (-30, 6) apart, about (-0.98, 0.2) once normalized. Without it a turned vertical
  // input could not be told from an unturned one.
  Fighters f{false, {-15, -4, 0}, {15, -10, 0}};
  EnemyMovement* brain = nullptr;
  MovementScript* move = nullptr;

  Brain() {
    brain = f.enemy->getComponent<EnemyMovement>();
    move = Fighters::movement(f.enemy);
    move->setEnabled(false);
    Fighters::movement(f.player)->setEnabled(false);
  }
  // Uses the same two points that the brain holds in transPlayer and pointCenter outside boxer
  // mode, so expected and actual directions agree to 1e-4.
  Vec2 toPlayer() const {
    Vec3 d = f.player->findChild("FollowPoint")->transform().position() -
             f.enemy->findChild("CenterPoint")->transform().position();
    return Vec2{d.x, d.y}.normalized();
  }
  Vec2 input() const { return {move->h, move->v}; }
  void expectInput(Vec2 expected, const char* what) const {
    EXPECT_NEAR(move->h, expected.x, 1e-4) << what;
    EXPECT_NEAR(move->v, expected.y, 1e-4) << what;
  }
};

TEST(EnemyMovement, StartsInRangeThenChases) {
  test::TestWorld world;
  SceneObject* player = world.instantiate("fighters/Player", {-15, -10, 0});
  SceneObject* enemy = world.instantiate("fighters/Enemy", {15, -10, 0});
  auto* brain = enemy->getComponent<EnemyMovement>();
  EXPECT_TRUE(brain->inRanger) << "in range until first measured";
  world.step(1);
  EXPECT_EQ(brain->transPlayer.get(), player->findChild("FollowPoint"));
  EXPECT_EQ(brain->pointCenter.get(), enemy->findChild("CenterPoint"));
  // The flag starts true and is used before the first measurement, so the enemy, standing to the
  // right, moves further right for one frame.
  EXPECT_GT(enemy->getComponent<MovementScript>()->h, 0.9f) << "the first frame backs away";
  EXPECT_FALSE(brain->inRanger);
  EXPECT_GT(brain->distance, 25.0f);
  world.step(1);
  EXPECT_LT(enemy->getComponent<MovementScript>()->h, -0.9f) << "then heads for the player";
}

TEST(EnemyMovement, RangeIsInclusiveAndMakesTheEnemyBackAway) {
  Brain b;
  b.f.world.step(1);
  b.brain->rangeAttack = b.brain->distance;  // exactly at range counts as in range
  b.f.world.step(1);
  EXPECT_TRUE(b.brain->inRanger);
  b.f.world.step(1);
  b.expectInput(-b.toPlayer(), "backs away at exactly the range");
  // The next smaller float puts the enemy outside the range by the least possible amount, which
  // pins the comparison to "distance <= range".
  b.brain->rangeAttack = std::nextafter(b.brain->distance, 0.0f);
  b.f.world.step(2);
  EXPECT_FALSE(b.brain->inRanger);
  b.expectInput(b.toPlayer(), "chases just outside it");
}

TEST(EnemyMovement, ManoeuvreBacksOffThenSidestepsOnTheRealClock) {
  Brain b;
  b.f.world.step(1);
  b.brain->rangeAttack = 0;  // chasing, so every phase shows against the chase
  // At this scale 1.5 real seconds are only 0.075 scaled ones, so a manoeuvre timed on the scaled
  // clock would still be in its first phase at every check below.
  b.f.world.setTimeScale(0.05f);
  Vec2 d = b.toPlayer();
  // The side-step turns the smaller component, so the expectation {d.x, -d.y} holds only while x
  // is the larger one.
  ASSERT_GT(std::fabs(d.x), std::fabs(d.y));
  b.brain->switchDirection();
  b.f.world.step(1);
  b.expectInput(-d, "backing off");
  // One frame of 0.02 s plus 0.4 gives 0.42; the later advances reach 0.62, 1.47 and 1.57 s, on
  // either side of the phase changes.
  b.f.world.advanceRealTime(0.4);
  b.expectInput(-d, "still backing off at 0.42 s");
  b.f.world.advanceRealTime(0.2);
  b.expectInput({d.x, -d.y}, "side-stepping: the smaller component turned");
  b.brain->switchDirection();  // ignored while running
  b.f.world.advanceRealTime(0.85);
  b.expectInput({d.x, -d.y}, "still side-stepping at 1.47 s");
  b.f.world.advanceRealTime(0.1);
  EXPECT_FALSE(b.brain->switchDirec);
  b.expectInput(d, "normal steering after 1.5 s");
  EXPECT_TRUE(b.brain->blockSwitch);
  b.brain->switchDirection();
  b.f.world.step(1);
  b.expectInput(d, "no new manoeuvre during the cool-down");
  b.f.world.advanceRealTime(3.9);
  EXPECT_TRUE(b.brain->blockSwitch) << "5.4 s after the start";
  b.f.world.advanceRealTime(0.2);
  EXPECT_FALSE(b.brain->blockSwitch) << "5.5 s after the start";
  b.brain->switchDirection();
  b.f.world.step(1);
  b.expectInput(-d, "a new manoeuvre");
}

TEST(EnemyMovement, LightKnockbackTurnsTheEnemyAround) {
  Brain b;
  b.f.world.step(1);
  // The locomotion is disabled here, but a direct call still runs and reaches the brain.
  b.move->add_force_FixAI({1, 0});
  EXPECT_TRUE(b.brain->switchDirec);
}

TEST(EnemyMovement, FreezesWhileThePlayerIsDead) {
  Brain b;
  b.brain->rangeAttack = 0;
  // The first frame updates the range flag for the new range and the second steers, so the stored
  // input is that of a chase.
  b.f.world.step(2);
  Vec2 last = b.input();
  Fighters::health(b.f.player)->death();
  // Live steering would now point almost straight up instead of left, so unchanged inputs prove
  // that it stopped.
  b.f.player->transform().setPosition({15, 20, 0});  // the target moves away, far above
  b.f.world.step(3);
  EXPECT_EQ(b.input(), last) << "the locomotion keeps the last inputs";
  EXPECT_GT(b.brain->distance, 25.0f) << "the distance is still measured";
}

TEST(EnemyMovement, BoxerModeManoeuvresInRangeAndHoldsVelocity) {
  test::TestWorld world;
  world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
  // The mode is set before the fighters are created, so they are set up and started as boxers.
  world.create("Match")->addComponent<GUIManager>()->modeBoxer = true;
  SceneObject* player = world.instantiate("fighters/Player", {-2, -10, 0});
  SceneObject* enemy = world.instantiate("fighters/Enemy", {2, -10, 0});
  auto* brain = enemy->getComponent<EnemyMovement>();
  auto* move = enemy->getComponent<MovementScript>();
  // Odd starting inputs that steering would not produce, so finding them unchanged shows that the
  // brain wrote nothing.
  move->setHV(0.25f, 0.5f);
  world.step(1);
  EXPECT_EQ(brain->transPlayer.get(), player) << "boxers chase the fighter's root";
  EXPECT_TRUE(brain->switchDirec) << "in range: a manoeuvre at once";
  EXPECT_EQ(move->h, 0.25f) << "and no steering on that frame";
  EXPECT_EQ(move->v, 0.5f);
  EXPECT_TRUE(move->inranger) << "the locomotion stops adding velocity";
}

}  // namespace
