/*
 * These tests drive a MovementScript through a test world that advances frame by frame or by real
 * time, and compare the body it steers with hand-computed numbers. Input goes in through setHV()
 * and blows through add_force() or add_force_FixAI(); results are read from the RigidBody and from
 * the script's own counters and flags. A blow sets isAdded, which takes steering away until a wait
 * in scaled time ends, while the window that swallows repeated blows runs in real time. Most blow
 * tests step the world once before the first push.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/MovementScript.h"
#include "game/match/GUIManager.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// A one-body fighter floating in a world without gravity, so only steering moves it.
struct OneBody {
  // At 50 frames per second one step is 0.02 s, the figure behind every expected speed below.
  test::TestWorld world{50.0};
  SceneObject* root = nullptr;
  RigidBody* body = nullptr;
  MovementScript* move = nullptr;

  // Gravity has to go before anything steps, or the fall would mix into the measured velocity. The
  // gravity tests pass false to keep it.
  explicit OneBody(Vec2 at = {0, -5}, bool noGravity = true) {
    if (noGravity) world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    root = world.create("Fighter");
    root->transform().setPosition(at);
    body = root->addComponent<RigidBody>();
    move = root->addComponent<MovementScript>();
    move->rigi2d = body;
    move->moveSpeed = 10;
    move->power = 50;
    // Length of the steering lock in scaled seconds. It outlasts the 0.2 s repeat window, so a
    // second blow can land while the lock still holds.
    move->timeLockControl = 0.5f;
  }
};

TEST(MovementScript, NoInputKeepsStillWhileGainRamps) {
  OneBody f;
  f.world.step(10);
  EXPECT_EQ(f.body->velocity(), Vec2(0, 0));
  EXPECT_NEAR(f.body->rotation(), 0, 1e-4);
  EXPECT_NEAR(f.move->speedTemp, 1.0f, 1e-4) << "0.1 per frame when the game speed was never set";
}

// The gain itself grows by the game speed each frame and is then added to the velocity: 0.5 on the
// first frame, 1.0 on the second, so 0.5 and then 1.5.
TEST(MovementScript, InputRampsVelocityUpToTheSoftCap) {
  OneBody f;
  BadLogic::speedVelocity = 0.5f;
  f.move->start();  // picks up the new game speed
  f.move->setHV(1, 0);
  f.world.step(1);
  EXPECT_NEAR(f.body->velocity().x, 0.5f, 1e-3);
  f.world.step(1);
  EXPECT_NEAR(f.body->velocity().x, 1.5f, 1e-3) << "gain 1.0 added to 0.5";
  f.world.step(30);
  float vx = f.body->velocity().x;
  EXPECT_GE(vx, 10.0f);
  // The cap only stops further adds and does not clamp. An add made just below 10 may carry the
  // speed past it, hence the accepted range from 10 up to 20.5.
  EXPECT_LT(vx, 10.0f + f.move->moveSpeed + 0.5f) << "adds stop once |vx| reaches moveSpeed";
  EXPECT_NEAR(f.body->rotation(), 0.0f, 1e-3) << "straight right is an angle of 0: no spin";
}

TEST(MovementScript, InputSetsSpinRateNotHeading) {
  OneBody f;
  f.move->setHV(0, 1);  // 90 degrees of input
  f.world.step(25);     // half a second
  // A rate of 90 degrees per second over 25 steps of 0.02 s gives 45. Had the input set the
  // heading, the body would read 90.
  EXPECT_NEAR(f.body->rotation(), 45.0f, 3.0f);
}

TEST(MovementScript, SecondKnockbackInsideWindowIsIgnored) {
  OneBody f;
  f.world.step(1);
  f.move->add_force({1, 0});
  f.move->add_force({1, 0});
  EXPECT_EQ(f.move->countAdd, 1);
  f.world.step(1);
  float v1 = f.body->velocity().x;
  // One blow gives 50 x 6 x 0.02 = 6. If the second had counted too, the speed would be 12.
  EXPECT_NEAR(v1, 50 * 6.0f * 0.02f, 0.05f) << "force power x 6 for one 0.02 s step on 1 kg";
  f.world.advanceRealTime(0.25);
  f.move->add_force({1, 0});
  EXPECT_EQ(f.move->countAdd, 2) << "the window lasts 0.2 s of real time";
}

// Slow motion shortens the physics step 20 times; a blow must push just as hard.
TEST(MovementScript, KnockbackIsTheSameInSlowMotion) {
  for (float scale : {1.0f, 0.05f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    OneBody f;
    f.world.step(1);
    f.move->isAdded = true;  // keep steering out of the way
    Time::scale = scale;
    // At scale 0.05 the fixed step is 0.001 s. A plain force of 300 over such a step would add
    // only 0.3 instead of 6, which is the difference this test catches.
    Time::fixedDelta = 0.02f * scale;
    f.move->add_force({1, 0});
    // This covers five fixed steps at either scale (0.1 / 0.02 and 0.005 / 0.001), so a push
    // repeated on each step would show as well.
    f.world.advanceRealTime(0.1);
    EXPECT_NEAR(f.body->velocity().x, 50 * 6.0f * 0.02f, 1e-3) << "power x 6 x 0.02 s on 1 kg";
  }
}

TEST(MovementScript, ZeroAndOpposingDirections) {
  OneBody f;
  f.body->setVelocity({4, 3});
  f.world.step(1);
  f.move->isAdded = true;  // keep steering out of the way
  f.move->add_force({0, 0});
  EXPECT_EQ(f.body->velocity(), Vec2(0, 0)) << "a zero push zeroes the velocity";
  f.world.step(1);
  EXPECT_EQ(f.body->velocity(), Vec2(0, 0)) << "and adds no force";

  OneBody g;
  g.body->setVelocity({4, 0});
  g.world.step(1);
  g.move->isAdded = true;
  g.move->add_force({-1, 0});
  // The arithmetic is -4 - 6 = -10. No step runs between the call and the check, so add_force()
  // must change the velocity immediately.
  EXPECT_NEAR(g.body->velocity().x, -4 - 50 * 6.0f * 0.02f, 1e-4)
      << "a push against the motion reverses it first, then adds the push of one 0.02 s step";
}

// Timeline: blows at 0 and 0.3 s. The first wait ends at 0.5 s, finds a newer blow and waits again
// until 1.0 s. The checks fall at 0.55, 0.95 and 1.1 s; the one at 0.95 s rules out a lock counted
// from the second blow, which would end at 0.8 s.
TEST(MovementScript, LockLastsAFullWindowAfterTheLastKnockback) {
  OneBody f;
  f.world.step(1);
  f.move->add_force({1, 0});
  EXPECT_TRUE(f.move->isAdded);
  f.world.advanceRealTime(0.3);  // past the 0.2 s window, inside the 0.5 s lock
  f.move->add_force({1, 0});
  EXPECT_EQ(f.move->countAdd, 2);
  f.world.advanceRealTime(0.25);  // the first wait ends at 0.5 s and sees the new knockback
  EXPECT_TRUE(f.move->isAdded);
  f.world.advanceRealTime(0.4);
  EXPECT_TRUE(f.move->isAdded) << "a fresh wait of 0.5 s began at 0.5 s";
  f.world.advanceRealTime(0.15);
  EXPECT_FALSE(f.move->isAdded);
  EXPECT_EQ(f.move->countAdd, 0);
}

TEST(MovementScript, LockIsScaledTime) {
  OneBody f;
  f.world.step(1);
  f.move->add_force({1, 0});
  // With time stopped, the lock cannot run down however long the real wait is, while the repeat
  // window still expires.
  f.world.setTimeScale(0);
  f.world.advanceRealTime(2);
  EXPECT_TRUE(f.move->isAdded);
  EXPECT_FALSE(f.move->delayAddForce) << "the knockback window is real time";
  f.world.setTimeScale(1);
  f.world.advanceRealTime(0.6);
  EXPECT_FALSE(f.move->isAdded);
}

struct GravityCase {
  const char* name;
  float startY;
  // Equal to startY when the case has no move and so takes no second step.
  float moveToY;
  bool expectUp;
  float expectedMainScale;
};

class GravityLine : public ::testing::TestWithParam<GravityCase> {};

TEST_P(GravityLine, FlipsAtTheMiddleLine) {
  const GravityCase& c = GetParam();
  OneBody f({0, c.startY}, false);
  SceneObject* limb = f.world.create("Limb", f.root);
  auto* limbBody = limb->addComponent<RigidBody>();
  f.world.step(1);
  if (c.moveToY != c.startY) {
    // The side is judged from the position during a step, so the move needs one more step before
    // it shows.
    f.body->setPosition({0, c.moveToY});
    f.world.step(1);
  }
  EXPECT_EQ(f.move->isUp, c.expectUp);
  EXPECT_FLOAT_EQ(f.body->gravityScale(), c.expectedMainScale);
  // Child bodies follow the root's sign at half its strength: 1 below the line, -1 above it.
  EXPECT_FLOAT_EQ(limbBody->gravityScale(), c.expectedMainScale / 2);
}

// Height 0 belongs to neither side. A fighter starting there counts as below, but one arriving
// from above stays up, so only passing the line flips it.
INSTANTIATE_TEST_SUITE_P(Fighter, GravityLine,
                         ::testing::Values(GravityCase{"Below", -3, -3, false, 2},
                                           GravityCase{"Above", 3, 3, true, -2},
                                           GravityCase{"StartsOnTheLine", 0, 0, false, 2},
                                           GravityCase{"CrossesUp", -3, 2, true, -2},
                                           GravityCase{"CrossesDown", 3, -2, false, 2},
                                           GravityCase{"StopsOnTheLine", 3, 0, true, -2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The lock also freezes the side: the body sits at height 4 yet stays "down" until the 0.5 s lock
// has run out.
TEST(MovementScript, LockedFighterDoesNotFlipUntilTheLockEnds) {
  OneBody f({0, -3}, false);
  f.world.step(1);
  f.move->add_force({0, 1});
  f.body->setPosition({0, 4});
  f.world.step(2);
  EXPECT_FALSE(f.move->isUp);
  f.world.advanceRealTime(0.6);
  EXPECT_TRUE(f.move->isUp) << "gravity matches the position when the lock ends";
  EXPECT_LT(f.body->gravityScale(), 0);
}

TEST(MovementScript, BoxerModeAddsPower) {
  test::TestWorld world;
  // The mode flag is set before the first step, and that single step raises power by 200, from 70
  // to 270.
  world.create("Match")->addComponent<GUIManager>()->modeBoxer = true;
  SceneObject* root = world.create("Fighter");
  auto* move = root->addComponent<MovementScript>();
  move->rigi2d = root->addComponent<RigidBody>();
  move->power = 70;
  world.step(1);
  EXPECT_FLOAT_EQ(move->power, 270);
}

}  // namespace

namespace {

TEST(MovementScript, LightKnockbackPushesHalfAndNeverLocks) {
  OneBody f;
  f.world.step(1);
  // A non-zero gain makes the reset to 0 below visible.
  f.move->speedTemp = 5;
  f.move->add_force_FixAI({2, 0});  // not normalised on purpose
  EXPECT_FALSE(f.move->isAdded) << "steering stays free";
  EXPECT_FALSE(f.move->delayAddForce);
  EXPECT_EQ(f.move->countAdd, 0);
  EXPECT_EQ(f.move->speedTemp, 0.0f);
  EXPECT_TRUE(f.move->addForceFixAI);
  f.move->isAdded = true;  // keep steering out of the measured velocity
  f.world.step(1);
  // Worth 25 x 6 x 0.02 = 3. The input vector has length 2, so a result of 6 would mean its length
  // had leaked into the push.
  EXPECT_NEAR(f.body->velocity().x, 50 / 2.0f * 6.0f * 0.02f, 0.05f) << "half the power, times 6, for one step";

  const float before = f.body->velocity().x;
  f.move->add_force_FixAI({1, 0});
  f.world.step(1);
  EXPECT_NEAR(f.body->velocity().x, before, 0.01f) << "a second light knockback inside 0.5 real seconds is ignored";
  f.world.setTimeScale(0.05f);
  // Only 0.025 s of scaled time passes here, far too little to end a 0.5 s window that followed
  // the game clock.
  f.world.advanceRealTime(0.5);
  EXPECT_FALSE(f.move->addForceFixAI) << "the window is real time";
}

}  // namespace
