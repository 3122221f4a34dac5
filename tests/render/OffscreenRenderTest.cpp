/*
 * Draws whole frames with the offscreen renderer and reads single pixels, frame statistics or a
 * written PNG back. A test fills the world from the RenderTest scene, from objects or from drawers
 * that paint in screen pixels, and steps it to get a frame; the pixels and statistics then
 * describe that frame until the next step. Pixel rows count from the bottom, while the rows of a
 * PNG run from the top.
 */
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace tb::test {
namespace {

class OffscreenRender : public RenderFixture {};

TEST_F(OffscreenRender, TestSceneHasItsColoursAtKnownPixels) {
  world.loadScene("RenderTest");
  world.step();
  // The points are in world units and go through the main camera, so they depend on where the
  // scene puts its camera and shapes. Points in overlaps check the draw order, the others the
  // shape and colour of one item.
  struct Case {
    const char* what;
    Vec2 at;
    uint32_t rgb;
  } cases[] = {
      {"background corner", {-8.5f, -4.8f}, 0x203040},
      {"red box alone", {-5.7f, 0}, 0xff0000},
      {"green over red where they overlap (higher order)", {-4.5f, 0}, 0x00ff00},
      {"green alone", {-3.3f, 0}, 0x00ff00},
      {"blue circle centre", {0, 0}, 0x0000ff},
      {"circle corner is transparent", {1.4f, 1.4f}, 0x203040},
      {"white ring over the circle's edge", {1.75f, 0}, 0xffffff},
      {"crate of a higher layer over the floor despite order -100", {0, -3.5f}, 0xffd000},
      {"floor", {-6, -3.5f}, 0xffffff},
      {"rounded limb centre", {4, -0.5f}, 0xff8000},
  };
  for (const Case& c : cases) {
    auto px = pixelAtWorld(c.at);
    EXPECT_TRUE(near(px, c.rgb)) << c.what << ": got " << hex(px);
  }
  // The limb's end is rounded: the corner of its box lies outside the capsule.
  Camera* cam = Camera::main(world.runtime());
  SceneObject* limb = world.runtime().find("Limb");
  // Local coordinates of the box run to 0.5, so this point is just inside its corner, where an
  // unrounded box would still be orange.
  Vec2 corner = limb->transform().transformPoint({0.47f, 0.49f});
  Vec3 s = cam->worldToScreen(Vec3(corner), Screen::size());
  EXPECT_FALSE(near(render->renderer().pixel(static_cast<int>(s.x), static_cast<int>(s.y)), 0xff8000));
}

TEST_F(OffscreenRender, TitleTextPutsLightPixelsAroundItsAnchorOnly) {
  world.loadScene("RenderTest");
  world.step();
  Camera* cam = Camera::main(world.runtime());
  // Counts the pixels whose red, green and blue are all above 200 in a world rectangle. lo has to
  // be the lower left corner and hi the upper right, or the loops find nothing and the count is 0.
  auto lightIn = [&](Vec2 lo, Vec2 hi) {
    Vec3 a = cam->worldToScreen(Vec3(lo), Screen::size()), b = cam->worldToScreen(Vec3(hi), Screen::size());
    int n = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
        auto p = render->renderer().pixel(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
      }
    return n;
  };
  EXPECT_GT(lightIn({-3, 3.6f}, {3, 4.4f}), 40) << "glyphs of the title";
  EXPECT_EQ(lightIn({-8, 4.55f}, {-4, 4.95f}), 0) << "nothing above the title's left side";
}

TEST_F(OffscreenRender, AFullSceneIsOneSubmission) {
  world.loadScene("RenderTest");
  world.step(10);
  EXPECT_EQ(render->stats().submissions, 1) << "sprites, particles and glyphs share one atlas page";
  // Guards the check above: a nearly empty frame would also need just one submission.
  EXPECT_GT(render->stats().quads, 12);
}

TEST_F(OffscreenRender, WritesAPngOfTheFrame) {
  world.loadScene("RenderTest");
  world.step();
  auto path = std::filesystem::temp_directory_path() / "tb_render_test.png";
  std::string error;
  // The rest of the test reads the file, so a failed write ends it here and shows the reason.
  ASSERT_TRUE(render->renderer().writePng(path.string(), error)) << error;

  FILE* f = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), 640u);
  EXPECT_EQ(png_get_image_height(png, info), 360u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
  // An RGB image has three bytes per pixel and no alpha, so a row of 640 pixels takes 1920 bytes.
  std::vector<uint8_t> row(640 * 3);
  // Row 180 (the middle from the top) crosses the blue circle at its centre.
  for (int y = 0; y <= 180; ++y) png_read_row(png, row.data(), nullptr);
  // libpng hands out rows in order, so 181 reads leave row 180 in the buffer. Pixel 320 starts at
  // byte 960; the 255 fills the alpha place, which near() ignores.
  EXPECT_TRUE(near({row[320 * 3], row[320 * 3 + 1], row[320 * 3 + 2], 255}, 0x0000ff));
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  std::filesystem::remove(path);
}

TEST_F(OffscreenRender, PngToAMissingFolderFailsWithAReason) {
  world.loadScene("RenderTest");
  world.step();
  std::string error;
  EXPECT_FALSE(render->renderer().writePng("/nonexistent-folder/x.png", error));
  // The reason has to name the path, so that a user can tell which file could not be written.
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST_F(OffscreenRender, WithoutACameraOnlyScreenItemsDraw) {
  SceneObject* o = world.create("Sprite");
  o->addComponent<SpriteRenderer>()->color = {1, 0, 0, 1};
  // Large enough to cover the middle of the screen if it were drawn, so a black pixel there means
  // it was skipped.
  o->transform().setLocalScale({100, 100, 1});
  int drawer = render->addDrawer([](Painter& p) {
    p.rect(SpriteId::Box, {0, 0, 10, 10}, {0, 1, 0, 1}, DrawOrder::screen());
  });
  world.step();
  EXPECT_TRUE(near(render->renderer().pixel(5, 5), 0x00ff00));
  EXPECT_TRUE(near(render->renderer().pixel(320, 180), 0x000000)) << "the world sprite needs a camera";
  render->removeDrawer(drawer);
#ifndef NDEBUG
  // The threadsafe style runs the test program anew for the death test instead of going on in a
  // bare fork, which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(render->removeDrawer(drawer), "not there") << "a drawer removed twice";
#endif
}

TEST_F(OffscreenRender, ClipCutsScreenItems) {
  world.step();
  render->addDrawer([](Painter& p) {
    // The clip is x, y, width and height, so it spans 100 to 150 both ways. Of the pixels read
    // below, x 90 lies left of it and y 160 above it. popClip() has to match, or later items would
    // be cut too.
    p.pushClip({100, 100, 50, 50});
    p.rect(SpriteId::Box, {0, 0, 640, 360}, {1, 1, 1, 1}, DrawOrder::screen());
    p.popClip();
  });
  world.step();
  EXPECT_TRUE(near(render->renderer().pixel(120, 120), 0xffffff));
  EXPECT_TRUE(near(render->renderer().pixel(90, 120), 0x000000));
  EXPECT_TRUE(near(render->renderer().pixel(120, 160), 0x000000));
  // Clipping must not break the batch into more submissions.
  EXPECT_EQ(render->stats().submissions, 1);
}

class LargeOffscreenRender : public RenderFixture {
  // Does not call the base SetUp, which would add a second render system with the default size.
  void SetUp() override { makeRenderer(2048, 2048); }
};

TEST_F(LargeOffscreenRender, AFullScreenGradientCoversEveryCorner) {
  world.step();
  render->addDrawer([](Painter& p) {
    // The gradient goes from black at the bottom to full red at the top, so halfway up, at y 1024,
    // red is about 0x80. The green box has the higher order and hides the lower right quarter.
    p.rect(SpriteId::Gradient, {0, 0, 2048, 2048}, {1, 0, 0, 1}, DrawOrder::screen());
    p.rect(SpriteId::Box, {1024, 0, 1024, 1024}, {0, 1, 0, 1}, DrawOrder::screen(1));
  });
  world.step();
  Renderer2D& r = render->renderer();
  struct Case {
    int x, y;
    uint32_t rgb;
  } cases[] = {{4, 2043, 0xff0000},  {2043, 2043, 0xff0000}, {4, 1024, 0x800000},
               {900, 1400, 0xa50000}, {1500, 500, 0x00ff00}, {2043, 4, 0x00ff00}};
  for (const Case& c : cases)
    EXPECT_TRUE(near(r.pixel(c.x, c.y), c.rgb, 12)) << c.x << "," << c.y << ": got " << hex(r.pixel(c.x, c.y));
  EXPECT_TRUE(near(r.pixel(4, 4), 0x000000, 12)) << "the gradient fades out at the bottom: " << hex(r.pixel(4, 4));
}

// A sprite far larger than the screen: only the part over the screen is cut into pieces, so
// it neither makes pieces by the hundred thousand nor hands the filler far-off coordinates.
TEST_F(OffscreenRender, ASpriteScaledFarPastTheScreenDrawsOnlyWhatShows) {
  struct Case {
    const char* what;
    Vec2 center;
    float rotation;
    bool covers;  // the whole screen
  } cases[] = {{"centred", {320, 180}, 0, true},
               {"turned", {320, 180}, 13, true},
               {"beside the screen", {-100500, 180}, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int drawer = render->addDrawer([&c](Painter& p) {
      p.quad(SpriteId::Box, c.center, {200000, 200000}, c.rotation, {1, 0, 0, 1}, DrawOrder::screen());
    });
    world.step();
    // The finished frame can still be read after this. Left in place, the drawer of a covering
    // case would also paint the frames of the cases that follow.
    render->removeDrawer(drawer);
    Renderer2D& r = render->renderer();
    // Bounds the pieces made for the visible part; cutting up the full 200000 units would give far
    // more.
    EXPECT_LE(r.stats().quads, 12);
    for (auto [x, y] : {std::pair{1, 1}, {638, 358}, {320, 180}, {1, 358}})
      EXPECT_TRUE(near(r.pixel(x, y), c.covers ? 0xff0000 : 0x000000)) << x << "," << y << ": " << hex(r.pixel(x, y));
  }
  // One whose edge reaches 10 pixels into the screen ends there.
  int drawer = render->addDrawer([](Painter& p) {
    // The right edge lies at -99990 + 100000 = 10, between the two pixels read below.
    p.quad(SpriteId::Box, {-99990, 180}, {200000, 200000}, 0, {1, 0, 0, 1}, DrawOrder::screen());
  });
  world.step();
  render->removeDrawer(drawer);
  EXPECT_TRUE(near(render->renderer().pixel(5, 180), 0xff0000)) << hex(render->renderer().pixel(5, 180));
  EXPECT_TRUE(near(render->renderer().pixel(15, 180), 0x000000)) << hex(render->renderer().pixel(15, 180));
}

}  // namespace
}  // namespace tb::test
