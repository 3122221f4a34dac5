#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace tb::test {
namespace {

TEST(CanvasScalerTest, ScaleFollowsTheMatchBetweenWidthAndHeight) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvasSize;
  };
  const Case cases[] = {
      {{1920, 1080}, 0, 1.0f, {1920, 1080}},
      {{1280, 720}, 0, 2.f / 3, {1920, 1080}},
      {{1280, 720}, 1, 2.f / 3, {1920, 1080}},
      {{3840, 2160}, 0.5f, 2.0f, {1920, 1080}},
      // A 19.5:9 phone: matching width shrinks the canvas height, matching height widens it.
      {{2340, 1080}, 0, 1.21875f, {1920, 886.154f}},
      {{2340, 1080}, 1, 1.0f, {2340, 1080}},
      {{2280, 1200}, 1, 1.11111f, {2052, 1080}},
      // Halfway blends the two in log space: sqrt(1.1875 * 1.1111).
      {{2280, 1200}, 0.5f, 1.14867f, {1984.9f, 1044.7f}},
      // Portrait 1080 x 2340 matching width.
      {{1080, 2340}, 0, 0.5625f, {1920, 4160}},
  };
  TestWorld world;
  Screen::setSize(1920, 1080);
  SceneObject* o = world.create("Canvas");
  auto* scaler = o->addComponent<CanvasScaler>();
  auto* canvas = o->addComponent<Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->scaleFor(c.screen), c.scale, 1e-4);
    canvas->fitScreen(c.screen);
    Vec2 size = canvas->rectTransform().size();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.5);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.5);
    // The canvas covers the screen exactly, whatever its units.
    Rect b = UITree::worldBounds(canvas->rectTransform());
    EXPECT_NEAR(b.x, 0, 1e-3);
    EXPECT_NEAR(b.y, 0, 1e-3);
    EXPECT_NEAR(b.width, c.screen.x, 1e-2);
    EXPECT_NEAR(b.height, c.screen.y, 1e-2);
  }
  scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  EXPECT_FLOAT_EQ(scaler->scaleFor({2340, 1080}), 2.f);
  scaler->scaleFactor = 0;  // nonsense falls back to 1 rather than dividing by zero
  EXPECT_FLOAT_EQ(scaler->scaleFor({2340, 1080}), 1.f);
}

// World (screen pixel) bounds of typical anchorings on several screens, the canvas matching height.
TEST_F(UiFixture, AnchorsPlaceWidgetsOnEveryScreen) {
  scaler->matchWidthOrHeight = 1;
  RectTransform* corner = rect("Corner", {-20, -20}, {200, 100}, nullptr, {1, 1}, {1, 1}, {1, 1});
  RectTransform* full = rect("Full", {0, 0}, {0, 0}, nullptr, {0, 0}, {1, 1});
  RectTransform* bar = rect("Bar", {0, 60}, {-100, 80}, nullptr, {0, 0}, {1, 0}, {0.5f, 0});
  RectTransform* middle = rect("Middle", {10, 0}, {300, 300});
  RectTransform* inner = rect("Inner", {5, 5}, {50, 20}, &middle->object(), {0, 0}, {0, 0}, {0, 0});
  struct Case {
    Vec2 screen;
    Rect corner, full, bar, middle, inner;
  };
  const Case cases[] = {
      {{1920, 1080}, {1700, 960, 200, 100}, {0, 0, 1920, 1080}, {50, 60, 1820, 80}, {820, 390, 300, 300}, {825, 395, 50, 20}},
      {{2340, 1080}, {2120, 960, 200, 100}, {0, 0, 2340, 1080}, {50, 60, 2240, 80}, {1030, 390, 300, 300}, {1035, 395, 50, 20}},
      // Half the pixels: every canvas unit is half a pixel.
      {{960, 540}, {850, 480, 100, 50}, {0, 0, 960, 540}, {25, 30, 910, 40}, {410, 195, 150, 150}, {412.5f, 197.5f, 25, 10}},
      {{1280, 800}, {1117.04f, 711.11f, 148.15f, 74.07f}, {0, 0, 1280, 800}, {37.04f, 44.44f, 1205.93f, 59.26f},
       {536.30f, 288.89f, 222.22f, 222.22f}, {540.0f, 292.59f, 37.04f, 14.81f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    Screen::setSize(int(c.screen.x), int(c.screen.y));
    events.layout();
    auto expectRect = [](const RectTransform* r, const Rect& want) {
      Rect got = UITree::worldBounds(*r);
      EXPECT_NEAR(got.x, want.x, 0.05) << r->object().name;
      EXPECT_NEAR(got.y, want.y, 0.05) << r->object().name;
      EXPECT_NEAR(got.width, want.width, 0.05) << r->object().name;
      EXPECT_NEAR(got.height, want.height, 0.05) << r->object().name;
    };
    expectRect(corner, c.corner);
    expectRect(full, c.full);
    expectRect(bar, c.bar);
    expectRect(middle, c.middle);
    expectRect(inner, c.inner);
    // Resizing never changes what the content said.
    EXPECT_EQ(corner->anchoredPosition(), (Vec2{-20, -20}));
    EXPECT_EQ(bar->anchoredPosition(), (Vec2{0, 60}));
    EXPECT_EQ(inner->anchoredPosition(), (Vec2{5, 5}));
  }
}

TEST_F(UiFixture, TheTransformStaysTheTruthForPosition) {
  RectTransform* r = rect("Box", {100, 50}, {40, 40}, nullptr, {0, 1}, {0, 1});  // pinned to the top-left corner
  events.layout();
  EXPECT_EQ(r->transform().localPosition(), (Vec3{-960 + 100, 540 + 50, 0}));
  // A tween or a behaviour moving the local position moves the widget, anchored position included.
  r->transform().setLocalPosition({0, 0, 0});
  EXPECT_EQ(r->anchoredPosition(), (Vec2{960, -540}));
  r->setAnchoredPosition({10, -10});
  EXPECT_EQ(r->transform().position(), (Vec3{10, 1070, 0}));
  // Moving the anchors keeps the anchored position: the widget follows the new anchor point.
  r->anchorMin = r->anchorMax = {1, 0};
  events.layout();
  EXPECT_EQ(r->anchoredPosition(), (Vec2{10, -10}));
  EXPECT_EQ(r->transform().position(), (Vec3{1930, -10, 0}));
  // A local position set before the first layout counts as the anchored position.
  SceneObject* o = world.create("Late", canvasObject);
  o->transform().setLocalPosition({-30, 40, 0});
  auto* late = o->addComponent<RectTransform>();
  late->anchorMin = late->anchorMax = {1, 1};
  EXPECT_EQ(late->anchoredPosition(), (Vec2{-30, 40}));
  EXPECT_EQ(o->transform().position(), (Vec3{1890, 1120, 0}));
}

TEST_F(UiFixture, ScaledAndRotatedWidgetsAreHitWhereTheyAreDrawn) {
  RectTransform* r = rect("Spin", {0, 0}, {200, 20});
  r->transform().setLocalRotation(90);
  r->transform().setLocalScale({0.5f, 1, 1});
  EXPECT_TRUE(r->containsWorldPoint({960, 540 + 45}));   // 100 along the rotated x, halved
  EXPECT_FALSE(r->containsWorldPoint({960, 540 + 55}));
  EXPECT_FALSE(r->containsWorldPoint({960 + 45, 540}));
  r->transform().setLocalScale({0, 1, 1});
  EXPECT_FALSE(r->containsWorldPoint({960, 540}));
}

TEST(TextTest, EveryKindOfLineBreakBecomesANewline) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"one line", "one line"}, {"a\r\nb", "a\nb"}, {"a\rb\nc", "a\nb\nc"}, {"\r\n\r\n", "\n\n"}, {"end\r", "end\n"},
      {"\n\r", "\n\n"},  // a newline then a lone return: two breaks
  };
  for (const Case& c : cases) EXPECT_EQ(Text::displayText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace tb::test
