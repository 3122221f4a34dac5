/*
 * Covers the screen fade, the two components that adapt to the screen's shape, and the camera
 * dash. Each test steps a small world and compares the state with numbers worked out by hand. The
 * fade runs on real time, the dash counts frames, and the two fitting components follow the screen
 * size. That size is global state, so the tests that change it reset it before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/fx/BackgroundAutoScale.h"
#include "game/fx/EffectFadeCamera.h"
#include "game/fx/FadeScript.h"
#include "game/fx/multirez.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// The cover is a child of the fade object, so switching it off to let touches through leaves the
// script itself running.
struct FadeRig {
  TestWorld world{30.0};
  FadeScript* fade = nullptr;
  SceneObject* blocker = nullptr;
  Image* cover = nullptr;
  FadeRig() {
    SceneObject* o = world.create("Fade");
    blocker = world.create("Cover", o);
    cover = blocker->addComponent<Image>();
    fade = o->addComponent<FadeScript>();
    fade->blockClick = blocker;
    fade->img = cover;
    fade->colorNormal = Color::black();
    // The references are filled in after addComponent, so awake is run by hand once they are set.
    fade->awake();
  }
  // Turns the 0 to 1 alpha into 0 to 255, rounding to the nearest whole number.
  int alpha() const { return static_cast<int>(cover->color.a * 255.0f + 0.5f); }
};

TEST(FadeScript, LoadInClearsTheCoverOnRealTimeThenLetsTouchesThrough) {
  FadeRig r;
  Time::scale = 0;  // a frozen match does not hold the fade back
  r.fade->loadIn(1.0f);
  EXPECT_EQ(r.alpha(), 255);
  std::vector<int> alphas;
  for (int i = 0; i < 3; ++i) {
    r.world.step();
    alphas.push_back(r.alpha());
  }
  // At 30 frames a second a one second fade loses 255 / 30 = 8.5 a frame, giving 246.5, 238 and
  // 229.5; the halves are dropped.
  EXPECT_EQ(alphas, (std::vector<int>{246, 238, 229}));
  EXPECT_TRUE(r.blocker->activeSelf());
  // With the three steps above this makes about 1.05 seconds, just past the end of the fade.
  r.world.advanceRealTime(0.95);
  EXPECT_FALSE(r.fade->isLoadIn);
  EXPECT_FALSE(r.blocker->activeSelf()) << "touches pass once the fade is over";
}

TEST(FadeScript, LoadOutCoversAndKeepsBlocking) {
  FadeRig r;
  r.fade->loadOut(0.15f);
  EXPECT_EQ(r.alpha(), 0);
  r.world.advanceRealTime(0.3);
  EXPECT_FALSE(r.fade->isLoadOut);
  EXPECT_GT(r.alpha(), 0);
  // 0.15 seconds is 4.5 frames at 30 a second, so no frame falls exactly on the end and full cover
  // is not reached.
  EXPECT_LT(r.alpha(), 255) << "the last frame computed stays";
  EXPECT_TRUE(r.blocker->activeSelf()) << "the scene is about to change";
}

TEST(multirez, VeryWideScreensMatchTheHeight) {
  struct Case {
    int w, h;
    bool wide;
  };
  // The ratios are about 2.17, 1.78, 1.9 and 1.33, so the switch to matching the height lies
  // somewhere between 1.78 and 1.9.
  for (Case c : {Case{2340, 1080, true}, Case{1920, 1080, false}, Case{2280, 1200, true}, Case{1024, 768, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TestWorld world;
    Screen::setSize(c.w, c.h);
    SceneObject* canvas = world.create("Canvas");
    auto* scaler = canvas->addComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    auto* fit = canvas->addComponent<multirez>();
    fit->canvasObj1 = {scaler};
    world.step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.wide ? 1.0f : 0.5f);
    // A window dragged to another shape is fitted again, back to the scene's setting if need be.
    Screen::setSize(c.wide ? 1280 : 2340, c.wide ? 720 : 1080);
    world.step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.wide ? 0.5f : 1.0f);
  }
  Screen::resetForTests();
}

TEST(BackgroundAutoScale, StretchesTheSpriteOverTheView) {
  TestWorld world;
  Screen::setSize(1920, 1080);
  SceneObject* camera = world.create("Main Camera");
  camera->tag = "MainCamera";
  camera->addComponent<Camera>()->orthographicSize = 5;
  SceneObject* back = world.create("Back");
  back->addComponent<SpriteRenderer>()->size = {20, 10};
  back->addComponent<BackgroundAutoScale>();
  world.step();
  // A half height of 5 gives a view 10 high and 10 * 16 / 9 = 17.7778 wide. Each axis is scaled by
  // itself, so the sprite's proportions are not kept.
  EXPECT_NEAR(back->transform().localScale().x, 17.7778f / 20, 1e-3f);
  EXPECT_NEAR(back->transform().localScale().y, 1.0f, 1e-5f);
  Screen::resetForTests();
}

TEST(EffectFadeCamera, DashesAtAFixedStepPerFrameThenSnapsBack) {
  TestWorld world;
  SceneObject* camera = world.create("Main Camera");
  camera->tag = "MainCamera";
  camera->addComponent<Camera>();
  camera->transform().setPosition({0, 0, -10});
  auto* dash = world.create("Dash")->addComponent<EffectFadeCamera>();
  dash->From = {0, 0, -10};
  dash->To = {Vec3{10, 0, -10}, Vec3{-10, 0, -10}};
  dash->duration = 2;
  world.step();
  ASSERT_EQ(EffectFadeCamera::Instance, dash);
  dash->PlayEffect(0);
  int frames = 0;
  while (dash->playEffect && frames < 20) {
    world.step();
    ++frames;
  }
  // The way from From to To[0] is 10 units, so five frames mean 2 units a frame, which matches
  // duration: it acts here as a step length, not as seconds.
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(camera->transform().position(), Vec3(0, 0, -10));
}

}  // namespace
}  // namespace tb::test
