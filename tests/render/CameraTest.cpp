/*
 * Checks how a camera maps between world, viewport and screen coordinates, and which camera counts
 * as the main one. The conversions take the window's shape from the static Screen size, so the
 * tests set that size before they convert. The main camera is looked up within one runtime, by tag
 * first and then by depth, among cameras that are enabled and active.
 */
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tb::test {
namespace {

Camera* makeCamera(TestWorld& w, const char* name, Vec3 pos, float size, int depth = 0, const char* tag = "Untagged") {
  SceneObject* o = w.create(name);
  o->tag = tag;
  o->transform().setLocalPosition(pos);
  auto* c = o->addComponent<Camera>();
  c->orthographicSize = size;
  c->depth = depth;
  return c;
}

void expectNear(Vec3 a, Vec3 b, const char* what, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(CameraConversions, AcrossWindowShapes) {
  TestWorld w;
  Camera* cam = makeCamera(w, "Cam", {2, -1, -10}, 5);
  // Viewport coordinates run from 0 to 1 and screen coordinates in pixels, both from the lower
  // left. The z of both is the distance from the camera: world z 3 seen from -10 gives 13.
  struct Case {
    int width, height;
    Vec3 world;
    Vec3 viewport;
    Vec3 screen;
  } cases[] = {
      // 16:9: the view is 17.78 x 10 units.
      {1280, 720, {2, -1, 0}, {0.5f, 0.5f, 10}, {640, 360, 10}},
      {1280, 720, {2 + 8.8889f, -1 + 5, 0}, {1, 1, 10}, {1280, 720, 10}},
      {1280, 720, {2 - 4.4444f, -1 - 2.5f, 0}, {0.25f, 0.25f, 10}, {320, 180, 10}},
      // A very wide phone (2340 x 1080): the height stays 10 units, the width grows to 21.67.
      {2340, 1080, {2 + 10.8333f, -1, 0}, {1, 0.5f, 10}, {2340, 540, 10}},
      {2340, 1080, {2, -1 - 5, 3}, {0.5f, 0, 13}, {1170, 0, 13}},
      // 4:3: narrower, 13.33 units across.
      {1024, 768, {2 - 6.6667f, -1, 0}, {0, 0.5f, 10}, {0, 384, 10}},
      {1024, 768, {2 + 3.3333f, -1 + 2.5f, 0}, {0.75f, 0.75f, 10}, {768, 576, 10}},
  };
  for (const Case& c : cases) {
    // The same camera serves the whole table; changing the screen size alone changes the width of
    // its view.
    Screen::setSize(c.width, c.height);
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    expectNear(cam->worldToViewport(c.world), c.viewport, what.c_str());
    // At 1080 pixels for 10 units a unit is 108 pixels, so an error of 0.00003 units in the table
    // becomes about 0.004 pixels, more than the default tolerance.
    expectNear(cam->worldToScreen(c.world), c.screen, what.c_str(), 0.01f);  // world values are rounded
    expectNear(cam->viewportToWorld(c.viewport), c.world, (what + " back from the viewport").c_str());
    expectNear(cam->screenToWorld(c.screen), c.world, (what + " back from the screen").c_str());
  }
}

TEST(CameraConversions, OrthographicSizeIsHalfTheViewHeight) {
  TestWorld w;
  Camera* cam = makeCamera(w, "Cam", {0, 0, -10}, 30);
  Screen::setSize(1920, 1080);
  EXPECT_NEAR(cam->viewSize().y, 60, 1e-4f);
  // The width follows from the aspect ratio: 60 * 1920 / 1080 is about 106.67 units.
  EXPECT_NEAR(cam->viewSize().x, 60 * 1920.0f / 1080.0f, 1e-3f);
  EXPECT_NEAR(cam->unitsPerPixel(Screen::size()), 60.0f / 1080.0f, 1e-6f);
  // Zooming in (a smaller size) moves a point away from the centre of the view.
  Vec3 before = cam->worldToViewport({10, 0, 0});
  // The view narrows from 106.67 to 71.11 units, so the point moves from about 0.594 to 0.641
  // across the viewport.
  cam->orthographicSize = 20;
  EXPECT_GT(cam->worldToViewport({10, 0, 0}).x, before.x);
}

TEST(CameraMain, PrefersTheMainCameraTagThenTheLowestDepth) {
  TestWorld w;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = makeCamera(w, "A", {}, 5, 3);
  Camera* b = makeCamera(w, "B", {}, 5, -1);
  EXPECT_EQ(Camera::main(), b) << "lowest depth";
  Camera* tagged = makeCamera(w, "C", {}, 5, 10, "MainCamera");
  EXPECT_EQ(Camera::main(), tagged) << "the tag wins over depth";
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), b) << "a disabled camera is not main";
  b->object().setActive(false);
  EXPECT_EQ(Camera::main(), a) << "nor is an inactive one";
  // C is still disabled and B still inactive, so with A gone there is no main camera, although two
  // cameras exist.
  w.runtime().destroy(&a->object());
  w.step();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMain, IsPerRuntime) {
  TestWorld w1;
  Camera* one = makeCamera(w1, "One", {}, 5);
  {
    TestWorld w2;
    Camera* two = makeCamera(w2, "Two", {}, 5);
    // Without an argument the lookup uses the newer world's runtime; the older one has to be named
    // to reach its camera.
    EXPECT_EQ(Camera::main(), two);
    EXPECT_EQ(Camera::main(w1.runtime()), one);
  }
}

}  // namespace
}  // namespace tb::test
