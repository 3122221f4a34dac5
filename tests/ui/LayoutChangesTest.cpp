/*
 * Checks that changes made to widgets between frames reach the picture drawn in the following
 * frame. The fixture prepares an event system and a canvas, and the test fills that canvas with
 * coloured rectangles, a slider and a button. A table pairs a change with the pixels to sample;
 * one loop applies the change, steps the world once and reads the frame back. Changes pile up from
 * case to case, so the order of the table matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/render/RenderFixture.h"
#include "tests/ui/UiFixture.h"

namespace tb::test {
namespace {

// A 640 x 360 offscreen frame with one canvas of one unit per pixel, centre (320, 180).
class LayoutChanges : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    EventSystem::install(world.runtime());
    canvasObject = world.create("Canvas");
    scaler = canvasObject->addComponent<CanvasScaler>();
    // In this mode the scale comes from scaleFactor, which the last case writes, and not from the
    // screen size.
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    canvasObject->addComponent<Canvas>();
  }
  // A null parent means the canvas. With the default anchors and pivot, `anchored` runs from the
  // parent's centre to the rectangle's own centre: {0, 120} on the canvas lands at pixel (320,
  // 300), y counting upwards.
  RectTransform* rect(const char* name, Vec2 anchored, Vec2 size, SceneObject* parent = nullptr, Vec2 anchorMin = {0.5f, 0.5f},
                      Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    return addRect(world, parent ? parent : canvasObject, name, anchored, size, anchorMin, anchorMax, pivot);
  }
  Image* paint(RectTransform* r, Color color) {
    auto* img = r->object().addComponent<Image>();
    img->color = color;
    return img;
  }

  SceneObject* canvasObject = nullptr;
  CanvasScaler* scaler = nullptr;
};

// What scripts change between frames (values, parents, sizes, activity, anchors, widget
// state, the canvas scale) shows in the very next frame, wherever the layout stood before.
TEST_F(LayoutChanges, EachChangeShowsInTheNextFrame) {
  RectTransform* bar = rect("Bar", {0, 120}, {200, 20});  // x 220..420, y 290..310
  auto* slider = bar->object().addComponent<Slider>();
  // Zero size between anchors 0 and 0.25 makes the fill the first quarter of the bar, x 220..270.
  // At 0.75 it reaches x 370, so pixel 345 turns red while 395 stays black.
  RectTransform* fill = rect("Fill", {0, 0}, {0, 0}, &bar->object(), {0, 0}, {0.25f, 1});
  paint(fill, {1, 0, 0, 1});
  slider->fillRect = fill;
  slider->setValueWithoutNotify(0.25f);
  RectTransform* left = rect("Left", {-160, -40}, {200, 160});  // x 60..260, y 60..220
  paint(left, {0, 0, 1, 1});
  RectTransform* right = rect("Right", {160, -40}, {200, 160});  // x 380..580, y 60..220
  paint(right, {0.5f, 0.5f, 0.5f, 1});
  // Pinned by its top-right corner to its parent's top-right corner.
  RectTransform* mover = rect("Mover", {0, 0}, {40, 40}, &left->object(), {1, 1}, {1, 1}, {1, 1});
  paint(mover, {0, 1, 0, 1});
  RectTransform* hidden = rect("Hidden", {0, -150}, {100, 30});  // x 270..370, y 15..45
  paint(hidden, {1, 1, 0, 1});
  hidden->object().setActive(false);
  RectTransform* pressable = rect("Button", {0, 20}, {60, 30});  // x 290..350, y 185..215
  paint(pressable, Color::white());
  auto* button = pressable->object().addComponent<Button>();

  struct Pixel {
    int x, y;
    uint32_t rgb;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<Pixel> expect;
  };
  // Nothing is reset between cases: the resize expects the mover already under Right, and the last
  // case finds the bar at 0.75 and Hidden at its new anchors.
  const Case cases[] = {
      {"the first frame", [] {},
       {{245, 300, 0xff0000}, {345, 300, 0x000000}, {240, 200, 0x00ff00}, {560, 200, 0x808080}, {320, 30, 0x000000},
        {320, 200, 0xffffff}}},
      {"a bar's value written", [&] { slider->setValueWithoutNotify(0.75f); },
       {{345, 300, 0xff0000}, {395, 300, 0x000000}}},
      {"a rectangle moved to another parent", [&] { mover->transform().setParent(&right->transform(), false); },
       {{560, 200, 0x00ff00}, {240, 200, 0x0000ff}}},
      {"its new parent resized", [&] { right->sizeDelta = {240, 200}; },  // x 360..600, y 40..240
       {{590, 230, 0x00ff00}, {545, 190, 0x808080}, {370, 50, 0x808080}}},
      {"a rectangle shown", [&] { hidden->object().setActive(true); }, {{320, 30, 0xffff00}}},
      {"its anchors written", [&] { hidden->anchorMin = hidden->anchorMax = {0.25f, 0.5f}; },
       {{160, 30, 0xffff00}, {320, 30, 0x000000}}},
      // The disabled colour, 0.7 grey at half alpha, over black.
      {"a button made not interactable", [&] { button->interactable = false; }, {{320, 200, 0x595959}}},
      {"the canvas scaled to half a pixel per unit", [&] { scaler->scaleFactor = 0.5f; },
       {{160, 105, 0xffff00}, {300, 240, 0xff0000}, {355, 240, 0x000000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // A single frame with no explicit layout call: the frame itself has to notice the change
    // before it draws.
    world.step();
    for (const Pixel& p : c.expect) {
      auto got = render->renderer().pixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.rgb)) << "at " << p.x << ", " << p.y << ": got " << hex(got);
    }
  }
}

}  // namespace
}  // namespace tb::test
