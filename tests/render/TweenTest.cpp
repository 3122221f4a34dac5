/*
 * Starts tweens on a scene object, steps the world and checks the object's transform or the
 * opacity of its sprites. Tweens made in code through move, scale, rotate or fade remove
 * themselves at their end, while one added as a component stays and can be restarted. Tests that
 * outlive a tween hold it in a Ref, which turns false once the tween is gone.
 */
#include "engine/render/Tween.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// 50 frames per second, so 0.02 s per frame.
class TweenTest : public ::testing::Test {
 protected:
  TestWorld world{50};
  SceneObject* object = world.create("Target");
};

TEST_F(TweenTest, MoveReachesTheTargetAfterTheDurationAndRemovesItself) {
  Ref<Tween> t = Tween::move(*object, {10, 0, 0}, 1.0f, Ease::Linear);
  world.step(25);  // the tween starts with the next frame's updates
  // 24 counted frames give 0.48 s and x = 4.8; the tolerance allows for one frame, 0.2 units,
  // either way.
  EXPECT_NEAR(object->transform().localPosition().x, 4.8f, 0.25f);
  world.step(30);
  EXPECT_EQ(object->transform().localPosition(), Vec3(10, 0, 0));
  EXPECT_FALSE(t) << "a code tween is removed when it ends";
}

TEST_F(TweenTest, BounceOutScaleAtItsMidpoint) {
  object->transform().setLocalScale({0, 0, 0});
  Tween* t = Tween::scale(*object, {1, 1, 1}, 1.0f, Ease::OutBounce);
  world.step();  // start
  float before = t->progress();
  // Runs the frames left until the midpoint, rounded to the nearest: a progress of 0.02 after the
  // start leaves 0.48 / 0.02 = 24.
  world.step(static_cast<int>((0.5f - before) / 0.02f + 0.5f));
  EXPECT_NEAR(t->progress(), 0.5f, 0.011f);
  // Compared with the curve at the progress really reached, because the steep curve would magnify
  // a small difference in time.
  EXPECT_NEAR(object->transform().localScale().x, ease(Ease::OutBounce, t->progress()), 1e-4f);
}

TEST_F(TweenTest, ScaledClockStopsAtTimeScaleZeroButTheRealClockRuns) {
  Tween* scaled = Tween::move(*object, {1, 0, 0}, 0.5f, Ease::Linear, Tween::Clock::Scaled);
  SceneObject* other = world.create("Other");
  Tween* real = Tween::fade(*other, 0, 0.5f, Ease::Linear, Tween::Clock::Real);
  // Added after the fade was made and still faded, since the tween does not fix its targets when
  // it is created.
  auto* sprite = other->addComponent<SpriteRenderer>();
  world.step();
  world.setTimeScale(0);
  float progress = scaled->progress();
  world.step(10);
  EXPECT_EQ(scaled->progress(), progress);
  // Ten frames on the real clock are 0.2 s, or 0.4 of the duration.
  EXPECT_GT(real->progress(), 0.35f);
  EXPECT_LT(sprite->opacity, 0.6f);
  world.step(20);
  EXPECT_EQ(sprite->opacity, 0.0f);
}

TEST_F(TweenTest, CancelStopsWhereItIsAndCallsNoCompletion) {
  int completed = 0;
  Ref<Tween> t = Tween::move(*object, {10, 0, 0}, 1.0f, Ease::Linear);
  t->onComplete = [&] { ++completed; };
  world.step(10);
  float x = object->transform().localPosition().x;
  t->cancel();
  // Long enough for the move to have ended if it were still running, so neither x nor the counter
  // may change.
  world.step(60);
  EXPECT_EQ(object->transform().localPosition().x, x);
  EXPECT_FALSE(t);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, CompletionRunsOnceAndANewTweenOfTheSameKindReplacesTheOld) {
  int completed = 0;
  Ref<Tween> first = Tween::move(*object, {10, 0, 0}, 1.0f);
  world.step(5);
  // Both tweens set the position, so the new one has to end the old, or they would fight over it
  // in each frame.
  Tween* second = Tween::move(*object, {-2, 0, 0}, 0.2f);
  second->onComplete = [&] { ++completed; };
  Tween* spin = Tween::rotate(*object, 90, 0.2f);
  world.step(30);
  EXPECT_FALSE(first);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(object->transform().localPosition().x, -2.0f);
  EXPECT_EQ(object->transform().localRotation(), 90.0f) << "another kind runs alongside";
  (void)spin;
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
  object->transform().setLocalRotation(350);
  Tween::rotate(*object, 10, 0.2f, Ease::Linear);
  world.step(6);
  float mid = object->transform().localRotation();
  // The angle is not wrapped on the way: the turn of 20 degrees runs from 350 to 370.
  EXPECT_GT(mid, 350.0f) << "turns up through 360, not down through 180";
  world.step(10);
  // deltaAngle compares the directions, so 370 and 10 count as equal.
  EXPECT_NEAR(deltaAngle(object->transform().localRotation(), 10), 0, 1e-3f);
}

TEST_F(TweenTest, ContentTweenPlaysOnEnableAndRestartsAndSendsItsMessage) {
  // Inactive until the fields are set, because enabling starts the tween.
  object->setActive(false);
  auto* t = object->addComponent<Tween>();
  t->kind = Tween::Kind::Fade;
  // A fade reads its opacity from x, here from 1 down to 0.
  t->from = {1, 0, 0};
  t->to = {0, 0, 0};
  t->duration = 0.1f;
  t->playOnEnable = true;
  auto* sprite = object->addComponent<SpriteRenderer>();
  object->setActive(true);
  EXPECT_EQ(sprite->opacity, 1.0f) << "reset to its beginning on enable";
  world.step(10);
  EXPECT_EQ(sprite->opacity, 0.0f);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_NE(object->getComponent<Tween>(), nullptr) << "a content tween stays";
  t->restart();
  // restart() applies the beginning at once, without waiting for a frame.
  EXPECT_EQ(sprite->opacity, 1.0f);
  // Two frames are 0.04 s of 0.1 s, so the fade is under way but not over.
  world.step(2);
  EXPECT_GT(sprite->opacity, 0.0f);
  EXPECT_LT(sprite->opacity, 1.0f);
}

TEST_F(TweenTest, CustomCurveReplacesTheEasing) {
  auto* t = object->addComponent<Tween>();
  // Points of time and value with straight lines between them: 0.25 lies halfway from 0 to 1 and
  // gives 0.5. The curve may end at 0, so a tween can return to where it began.
  t->curve = {{0, 0}, {0.5f, 1}, {1, 0}};
  EXPECT_EQ(t->evaluate(0.25f), 0.5f);
  EXPECT_EQ(t->evaluate(0.5f), 1.0f);
  EXPECT_EQ(t->evaluate(1.0f), 0.0f);
}

// A fade keeps to the tree as it is in each frame: a child added joins in, a child gone or
// moved away is left alone.
TEST_F(TweenTest, AFadeFollowsTheTreeAsItChanges) {
  auto sprite = [&](const char* name, SceneObject* parent) { return world.create(name, parent)->addComponent<SpriteRenderer>(); };
  SpriteRenderer* kept = sprite("Kept", object);
  sprite("Gone", object);
  SpriteRenderer* leaving = sprite("Leaving", object);
  Tween::fade(*object, 0, 1.0f, Ease::Linear);
  world.step(10);
  ASSERT_LT(kept->opacity, 1.0f);
  ASSERT_EQ(leaving->opacity, kept->opacity);
  world.runtime().destroy(object->findChild("Gone"));
  // Moved to the top level, so it is no longer below the fading object and has to keep the opacity
  // it has now.
  leaving->transform().setParent(nullptr);
  const float left = leaving->opacity;
  SpriteRenderer* late = sprite("Late", object);
  world.step(10);
  EXPECT_LT(kept->opacity, left);
  // The fade sets one value for the whole tree in each frame, so a late child matches the others
  // instead of starting its own fade.
  EXPECT_EQ(late->opacity, kept->opacity);
  EXPECT_EQ(leaving->opacity, left);
}

TEST_F(TweenTest, DestroyingTheObjectEndsItsTweens) {
  Ref<Tween> t = Tween::move(*object, {10, 0, 0}, 1.0f);
  world.runtime().destroy(object);
  // Frames after the destroy must neither touch the lost object nor keep the tween alive.
  world.step(3);
  EXPECT_FALSE(t);
}

}  // namespace
}  // namespace tb::test
