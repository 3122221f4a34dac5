#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Notice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// The UI test scene drawn offscreen at 1280 x 720: its canvas is laid out for 1920 x 1080,
// so one canvas unit is two thirds of a pixel and the canvas centre is pixel (640, 360).
class UITestScene : public ::testing::Test {
 protected:
  UITestScene() {
    auto renderer = Renderer2D::offscreen(1280, 720);
    if (!renderer) return;
    render = world.runtime().addSystem(std::make_unique<RenderSystem>(world.runtime(), std::move(renderer)));
    events = &EventSystem::install(world.runtime());
    world.loadScene("UITest");
    world.step();
  }

  static Vec2 px(Vec2 canvasUnits) { return Vec2{640, 360} + canvasUnits * (2.f / 3); }
  std::array<uint8_t, 4> at(Vec2 canvasUnits) {
    Vec2 p = px(canvasUnits);
    return render->renderer().pixel(int(p.x), int(p.y));
  }
  static bool near(std::array<uint8_t, 4> got, Color want, int tolerance = 14) {
    int w[3] = {int(want.r * 255 + 0.5f), int(want.g * 255 + 0.5f), int(want.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - w[i]) > tolerance) return false;
    return true;
  }
  // Pixels brighter than `level` in every channel inside a box of canvas units.
  int brightPixels(Vec2 lo, Vec2 hi, int level = 200) {
    int n = 0;
    Vec2 a = px(lo), b = px(hi);
    for (int y = int(a.y); y < int(b.y); ++y)
      for (int x = int(a.x); x < int(b.x); ++x) {
        auto p = render->renderer().pixel(x, y);
        if (p[0] > level && p[1] > level && p[2] > level) ++n;
      }
    return n;
  }
  void press(Vec2 canvasUnits) {
    events->pointerDown(EventSystem::kMouse, px(canvasUnits));
    events->pointerUp(EventSystem::kMouse, px(canvasUnits));
  }
  void savePng(const char* name) {
    std::string error;
    auto file = std::filesystem::path(::testing::TempDir()) / name;
    ASSERT_TRUE(render->renderer().writePng(file.string(), error)) << error;
    std::cout << "[ picture  ] " << file.string() << "\n";
  }

  TestWorld world;
  RenderSystem* render = nullptr;
  EventSystem* events = nullptr;
};

const Color kPanel{0.15f, 0.18f, 0.26f, 1};

TEST_F(UITestScene, PanelButtonsTextAndSliderAreDrawnWhereTheyBelong) {
  if (!render) GTEST_SKIP() << "no offscreen renderer";
  savePng("ui_test_scene.png");
  EXPECT_TRUE(near(at({0, 40}), kPanel));
  EXPECT_TRUE(near(at({-360 + 130, 120 + 45}), {0.22f, 0.68f, 0.38f, 1})) << "the Play button";
  EXPECT_TRUE(near(at({130, 120 + 45}), {0.24f, 0.48f, 0.85f, 1})) << "the Options button";
  // The locked button is drawn in its disabled look: dimmed and half transparent over the panel.
  Color locked{0.85f * 0.7f * 0.5f + kPanel.r * 0.5f, 0.3f * 0.7f * 0.5f + kPanel.g * 0.5f, 0.3f * 0.7f * 0.5f + kPanel.b * 0.5f, 1};
  EXPECT_TRUE(near(at({360 + 130, 120 + 45}), locked));
  EXPECT_GT(brightPixels({-150, 330}, {150, 410}), 300) << "the title";
  EXPECT_GT(brightPixels({-400, 100}, {-320, 140}), 40) << "the Play label";
  // Slider at 1.0 of 0.5..2: the fill covers the first third of the track.
  EXPECT_TRUE(near(at({-100, -30}), {0.3f, 0.8f, 0.5f, 1}));
  EXPECT_TRUE(near(at({250, -30}), {0.3f, 0.33f, 0.42f, 1}));
  // The list shows its first three levels; the fourth lies beyond the view and is cut off.
  EXPECT_TRUE(near(at({-520 + 150 + 110, -250 + 50}), {0.93f, 0.62f, 0.2f, 1}));
  EXPECT_FALSE(near(at({-520 + 150 + 900, -250 + 0}), {0.93f, 0.62f, 0.2f, 1}));
  EXPECT_TRUE(near(at({800, 0}), {0.08f, 0.1f, 0.15f, 1}, 60)) << "the background beside the panel";
}

TEST_F(UITestScene, ThePopupBlocksWhatIsBehindItUntilClosed) {
  if (!render) GTEST_SKIP() << "no offscreen renderer";
  SceneObject* popup = world.runtime().find("/Canvas/Popup");
  ASSERT_EQ(popup, nullptr) << "inactive objects are not found";
  press({-360, 120});  // Play opens the popup
  world.step();
  savePng("ui_test_popup.png");
  EXPECT_TRUE(near(at({300, 175}), {0.95f, 0.93f, 0.88f, 1})) << "the popup window";
  Color dimmed{0.22f * 0.4f, 0.68f * 0.4f, 0.38f * 0.4f, 1};
  EXPECT_TRUE(near(at({-360 - 130, 120 + 45}), dimmed)) << "the Play button under the blocker";
  EXPECT_TRUE(events->isOverWidget(px({-800, -450})));
  // A press on the slider behind the popup does nothing.
  auto* slider = world.runtime().find("/Canvas/Panel/Slider")->getComponent<Slider>();
  press({400, -30});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  press({0, -120});  // Close
  world.step();
  EXPECT_TRUE(near(at({-360 + 130, 120 + 45}), {0.22f, 0.68f, 0.38f, 1}));
  press({400, -30});  // near the right end of the track (-140 .. 420)
  EXPECT_GT(slider->value(), 1.9f);
}

TEST_F(UITestScene, DraggingTheSliderMovesItsFillAndANoticeShowsOverAll) {
  if (!render) GTEST_SKIP() << "no offscreen renderer";
  events->pointerDown(0, px({-100, -30}));
  events->pointerMove(0, px({600, -30}));  // past the end of the track
  events->pointerUp(0, px({600, -30}));
  Notice::show("Sorry, No Network Connection!!");
  world.advanceRealTime(0.3);  // past its fade-in
  savePng("ui_test_slider_notice.png");
  EXPECT_FLOAT_EQ(world.runtime().find("/Canvas/Panel/Slider")->getComponent<Slider>()->value(), 2.0f);
  EXPECT_TRUE(near(at({250, -30}), {0.3f, 0.8f, 0.5f, 1}));
  // The notice: white text on a dark pill near the bottom, over the panel.
  int y = int(110.f * 720 / 1080);
  int bright = 0;
  for (int x = 400; x < 880; ++x)
    for (int dy = 5; dy < 35; ++dy) {
      auto p = render->renderer().pixel(x, y + dy);
      bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(bright, 200);
  render->setActive(false);
  world.advanceRealTime(2.0);
  EXPECT_FALSE(Notice::current());
}

// The scene as the window build feeds it: SDL mouse events pumped by the input system.
TEST(UITestSceneInput, TheMouseThroughTheInputSystemPressesButtons) {
  TestWorld world;
  auto& input = *world.runtime().addSystem(std::make_unique<InputSystem>(world.runtime()));
  EventSystem::install(world.runtime());
  world.loadScene("UITest");
  world.step();
  ASSERT_EQ(Screen::size(), (Vec2{1280, 720}));
  auto mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    input.handleEvent(e);
  };
  // Play sits at (400, 440) from the lower left: SDL's y counts from the top.
  mouse(SDL_MOUSEMOTION, 400, 280);
  mouse(SDL_MOUSEBUTTONDOWN, 400, 280);
  mouse(SDL_MOUSEBUTTONUP, 400, 280);
  world.step();
  EXPECT_NE(world.runtime().find("/Canvas/Popup"), nullptr) << "Play opened the popup";
  // Close sits at canvas (0, -120): pixel (640, 280), SDL y 440.
  mouse(SDL_MOUSEBUTTONDOWN, 640, 440);
  mouse(SDL_MOUSEBUTTONUP, 640, 440);
  world.step();
  EXPECT_EQ(world.runtime().find("/Canvas/Popup"), nullptr);
}

}  // namespace
}  // namespace tb::test
