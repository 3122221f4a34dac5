/*
 * Checks the component that pushes a fighter's legs apart when the points it watches come too
 * close. It measures their distance each frame, pushes both legs if the distance is under
 * minRange, and sets ignore for a cool-down in which no further push is made. The LegFix fixture
 * replaces the watched points with free objects, so the pushes move the legs but never change the
 * measured gap.
 */
#include <gtest/gtest.h>

#include "game/fighter/FixLegContact.h"
#include "game/match/GUIManager.h"
#include "tests/fighter/FighterFixture.h"

using namespace tb;
using fightertest::Fighters;

namespace {

// The player's leg fix watching two free points instead of its legs' force points, so a
// test can set their distance exactly.
struct LegFix {
  Fighters f{false};
  FixLegContact* fix = nullptr;
  SceneObject* main = nullptr;
  SceneObject* dual = nullptr;

  // The points are replaced before SetOnStart is called, because the markers it places ride on
  // pointMain and pointDual.
  LegFix() {
    fix = f.player->findChild("3Quad_Leg_Left")->getComponent<FixLegContact>();
    main = f.world.create("PointMain");
    dual = f.world.create("PointDual");
    main->transform().setPosition({0, 0, 0});
    dual->transform().setPosition({1, 0, 0});
    fix->pointMain = &main->transform();
    fix->pointDual = &dual->transform();
    fix->SetOnStart();
  }
  void setGap(float x) { dual->transform().setPosition({x, 0, 0}); }
  // The check runs after the frame's physics and its push acts in the next step, so the
  // legs' speed two frames on shows whether one was made.
  float legSpeedAfterFrame() {
    // Clearing both speeds first means that what is read two frames later comes from this push and
    // not from earlier motion.
    for (SwapColorOnHit* leg : {fix->swapMain, fix->swapDual}) leg->rg2d->setVelocity({0, 0});
    f.world.step(2);
    return fix->swapMain->rg2d->velocity().length();
  }
};

TEST(FixLegContact, SetUpFindsTheLowerLegsAndPlacesMarkers) {
  Fighters f(false);
  SceneObject* left = f.player->findChild("3Quad_Leg_Left");
  auto* fix = left->getComponent<FixLegContact>();
  ASSERT_NE(fix, nullptr);
  EXPECT_TRUE(fix->checking);
  EXPECT_FLOAT_EQ(fix->minRange, 0.9f);
  EXPECT_EQ(fix->swapMain_2, Fighters::limb(f.player, "3Quad_Leg_Left (1)"));
  EXPECT_EQ(fix->swapDual_2, Fighters::limb(f.player, "3Quad_Leg_Right (1)"));
  ASSERT_NE(fix->transMainDirec, nullptr);
  EXPECT_EQ(fix->transMainDirec->object().name, "PosFixLeg");
  EXPECT_EQ(fix->transMainDirec->parent(), fix->pointMain) << "rides on the main point";
  EXPECT_EQ(fix->transDualDirec->object().name, "PosFixLegDual");
  EXPECT_EQ(fix->transDualDirec->parent(), fix->pointDual);
  EXPECT_GT(fix->distance, fix->minRange) << "legs at rest are not tangled";
}

TEST(FixLegContact, PushesOnlyUnderTheMinimumDistance) {
  LegFix t;
  // The comparison is strict: a gap equal to minRange counts as untangled, so neither a push nor a
  // cool-down starts.
  t.setGap(0.9f);  // exactly minRange
  EXPECT_LT(t.legSpeedAfterFrame(), 0.05f);
  EXPECT_FLOAT_EQ(t.fix->distance, 0.9f);
  EXPECT_FALSE(t.fix->ignore);
  t.setGap(0.5f);
  float speed = t.legSpeedAfterFrame();
  EXPECT_TRUE(t.fix->ignore);
  EXPECT_GT(speed, 0.5f);
  // The main point is at x = 0 and the other at x = 0.5, so away from the other means negative x
  // for the main leg and positive x for its partner.
  EXPECT_LT(t.fix->swapMain->rg2d->velocity().x, 0) << "the main leg is pushed away from where the other was";
  EXPECT_GT(t.fix->swapDual->rg2d->velocity().x, 0);
}

TEST(FixLegContact, TangledLegsGetOnePushPerHalfRealSecond) {
  LegFix t;
  t.f.world.setTimeScale(0.05f);  // slow motion must not slow the cool-down
  t.setGap(0.3f);
  int pushes = 0;
  bool wasIgnoring = false;
  // With frames of 0.02 s this is 77 frames, enough for three pushes. On the scaled clock half a
  // second would last 10 real seconds, and one push would be counted.
  const int frames = static_cast<int>(1.55 / t.f.world.frameSeconds());
  for (int i = 0; i < frames; ++i) {
    t.f.world.step(1);
    // Counts the moments when ignore turns on, so the flag has to be seen off for at least one
    // frame between two pushes.
    if (t.fix->ignore && !wasIgnoring) ++pushes;
    wasIgnoring = t.fix->ignore;
  }
  EXPECT_EQ(pushes, 3) << "at 0, about 0.5 and about 1.0 s";
}

TEST(FixLegContact, StopsWithTheDeadLeg) {
  LegFix t;
  // Death disables a fighter's limbs, so a disabled limb stands for a dead leg; a gap of 0.2 would
  // otherwise cause a push.
  t.fix->swapMain->setEnabled(false);
  t.setGap(0.2f);
  t.f.world.step(3);
  EXPECT_FALSE(t.fix->ignore);
}

TEST(FixLegContact, NotAddedInBoxerMode) {
  test::TestWorld world;
  // The mode has to be set before the fighter is instantiated, because the leg fix is added while
  // the fighter is being created.
  world.create("Match")->addComponent<GUIManager>()->modeBoxer = true;
  SceneObject* fighter = world.instantiate("fighters/Enemy", {0, -10, 0});
  world.step(1);
  EXPECT_EQ(fighter->findChild("3Quad_Leg_Left")->getComponent<FixLegContact>(), nullptr);
}

}  // namespace
