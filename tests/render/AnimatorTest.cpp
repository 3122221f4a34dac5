/*
 * Plays keyed clips on a scene object in a world of 50 frames per second and compares its
 * transform and opacity with the pose it had before the clip. make() places the object before it
 * adds the Animator, so that this pose is the rest pose the keys build on, and calls rebind()
 * last, once the keys are set. The tests then step the world, rebind or switch the object off and
 * on.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  Animator* make() {
    object->transform().setLocalPosition({3, 4, 0});
    object->transform().setLocalScale({2, 2, 1});
    sprite = object->addComponent<SpriteRenderer>();
    auto* a = object->addComponent<Animator>();
    // A key holds a time, a factor on the rest scale, an offset added to the rest position and an
    // opacity. Over one second the scale goes from 0 to 2 * 1 = 2, and y from 4 to 4 + 2 = 6.
    a->keys = {{0, {0, 0}, {0, 0}, 0}, {1, {1, 1}, {0, 2}, 1}};
    a->rebind();
    return a;
  }
  TestWorld world{50};
  SceneObject* object = world.create("Pop");
  SpriteRenderer* sprite = nullptr;
};

TEST_F(AnimatorTest, PlaysItsKeysOverTheRestPose) {
  Animator* a = make();
  world.step(25);  // 0.5 s
  EXPECT_NEAR(a->time(), 0.5f, 1e-4f);
  EXPECT_NEAR(object->transform().localScale().x, 1.0f, 1e-3f) << "half of the rest scale 2";
  EXPECT_NEAR(object->transform().localPosition().y, 5.0f, 1e-3f);
  EXPECT_NEAR(sprite->opacity, 0.5f, 1e-3f);
  // 75 frames make 1.5 s, past the last key at 1 s, so the final pose holds and can be compared
  // exactly.
  world.step(50);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(object->transform().localScale().x, 2.0f);
  EXPECT_EQ(object->transform().localPosition().y, 6.0f);
}

TEST_F(AnimatorTest, RebindRestartsFromTheFirstKeyWithoutDrift) {
  Animator* a = make();
  world.step(60);
  a->rebind();
  EXPECT_EQ(a->time(), 0.0f);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(object->transform().localScale().x, 0.0f);
  world.step(60);
  EXPECT_EQ(object->transform().localScale().x, 2.0f) << "the rest pose is the one before the clip";
  // Had rebind() taken the finished pose as the new rest pose, y would end at 6 + 2 = 8.
  EXPECT_EQ(object->transform().localPosition().y, 6.0f);
}

TEST_F(AnimatorTest, DeactivationRestoresTheRestPoseAndActivationRestarts) {
  Animator* a = make();
  world.step(10);
  object->setActive(false);
  EXPECT_EQ(object->transform().localScale().x, 2.0f);
  EXPECT_EQ(object->transform().localPosition().y, 4.0f);
  a->rebind();  // while inactive: only marks the restart
  object->transform().setLocalPosition({7, 0, 0});  // a pool moves it before reuse
  object->setActive(true);
  EXPECT_EQ(a->time(), 0.0f);
  world.step(60);
  // The offset of 2 is added to the position given while inactive, so y is 0 + 2 and not 4 + 2.
  EXPECT_EQ(object->transform().localPosition(), Vec3(7, 2, 0));
  EXPECT_EQ(object->transform().localScale().x, 2.0f);
}

TEST_F(AnimatorTest, BuiltInClipsAndLooping) {
  auto* a = object->addComponent<Animator>();
  a->clip = "pulse";
  a->loop = true;
  a->rebind();
  world.step(100);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_LT(a->time(), a->clipLength());
  EXPECT_NE(Animator::builtinClip("popUp"), nullptr);
  EXPECT_EQ(Animator::builtinClip("nope"), nullptr);
}

TEST_F(AnimatorTest, FadesChildrenToo) {
  SceneObject* child = world.create("Label", object);
  auto* text = child->addComponent<TextMesh>();
  // make() comes after the child has its text, and its rebind() applies the first key at once, so
  // the text is at opacity 0 before a frame has run.
  make();
  EXPECT_EQ(text->opacity, 0.0f);
  world.step(50);
  EXPECT_NEAR(text->opacity, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace tb::test
