/*
 * Checks the on-screen joysticks, from a finger or mouse event to the axes and the drawn discs. A
 * press inside a joystick's region moves its base there and ties the joystick to that pointer;
 * later motion of the pointer sets the knob, and its release sends the base home. A button under
 * the press takes it first. Events come in with y growing downward, while joystick and pointer
 * positions use pixels from the lower-left corner, so the expected numbers flip y.
 */
#include "engine/input/TouchJoystick.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/input/InputFixture.h"

namespace tb::test {
namespace {

// The two joysticks split the 1280x720 screen into a left half for player one and a right half for
// player two.
class Touch : public InputFixture {
 protected:
  TouchJoystick* joystick(int player, Vec2 regionMin, Vec2 regionMax) {
    auto* j = world.create("Joystick")->addComponent<TouchJoystick>();
    j->player = player;
    j->regionMin = regionMin;
    j->regionMax = regionMax;
    return j;
  }
  void SetUp() override {
    InputFixture::SetUp();
    Screen::setSize(1280, 720);
    left = joystick(1, {0, 0}, {0.5f, 1});
    right = joystick(2, {0.5f, 0}, {1, 1});
  }
  TouchJoystick* left = nullptr;
  TouchJoystick* right = nullptr;
};

TEST_F(Touch, AFingerDragsTheKnobAndTheAxesFollowClampedToTheRadius) {
  // That is 79.2 pixels, the drag length that gives a full axis.
  const float r = left->radiusPixels();  // 0.11 of 720
  finger(SDL_FINGERDOWN, 7, 0.2f, 0.3f);
  input->refresh();
  EXPECT_TRUE(left->isHeld());
  // x is 0.2 * 1280 = 256, and y is (1 - 0.3) * 720 = 504 after the flip.
  EXPECT_EQ(left->basePosition(), Vec2(256, 504)) << "the base jumps to the finger (lower-left pixels)";
  EXPECT_EQ(axes(1), Vec2(0, 0));
  // Half a radius in pixels, divided by the width because finger positions are fractions of the
  // window.
  finger(SDL_FINGERMOTION, 7, 0.2f + 0.5f * r / 1280, 0.3f);
  input->refresh();
  EXPECT_NEAR(axes(1).x, 0.5f, 1e-3f);
  EXPECT_NEAR(axes(1).y, 0.0f, 1e-3f);
  finger(SDL_FINGERMOTION, 7, 0.2f, 0.3f + 3 * r / 720);  // far below the base
  input->refresh();
  EXPECT_NEAR(axes(1).y, -1.0f, 1e-3f) << "screen y grows downward; up is positive";
  EXPECT_NEAR(Vec2::distance(left->knobPosition(), left->basePosition()), r, 1e-2f) << "the knob stays on the rim";
  // Released at another height than the last motion, which must not count as a further drag.
  finger(SDL_FINGERUP, 7, 0.2f, 0.9f);
  input->refresh();
  EXPECT_EQ(axes(1), Vec2(0, 0));
  EXPECT_FALSE(left->isHeld());
  EXPECT_EQ(left->basePosition(), Vec2(0.15f * 1280, 0.25f * 720)) << "back to its anchor";
}

TEST_F(Touch, TwoFingersSteerTwoPlayersIndependently) {
  // Finger 2 moves 0.05 * 1280 = 64 pixels left, about 0.81 of the radius, and finger 1 moves 0.1
  // * 720 = 72 pixels up, about 0.91. The motions arrive in the opposite order to the presses, so
  // they must be matched by finger id.
  finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
  finger(SDL_FINGERMOTION, 2, 0.70f, 0.5f);
  finger(SDL_FINGERMOTION, 1, 0.25f, 0.40f);
  input->refresh();
  EXPECT_GT(axes(1).y, 0.5f);
  EXPECT_NEAR(axes(1).x, 0, 1e-4f);
  EXPECT_LT(axes(2).x, -0.5f);
  EXPECT_EQ(Input::pointers().size(), 2u);
  finger(SDL_FINGERUP, 1, 0, 0);
  input->refresh();
  EXPECT_EQ(axes(1), Vec2(0, 0));
  EXPECT_LT(axes(2).x, -0.5f) << "lifting one finger leaves the other joystick held";
}

TEST_F(Touch, AMouseDragActsAsATouchAndSynthesisedEventsAreDropped) {
  int seen = 0;
  Input::addEventListener([&](const SDL_Event&) { ++seen; });
  mouseButton(true, 300, 400);
  mouseMove(340, 400);
  input->refresh();
  EXPECT_TRUE(left->isHeld());
  EXPECT_EQ(left->pointerId(), Pointer::kMouseId);
  // 40 pixels out of 79.2 is about 0.5.
  EXPECT_GT(axes(1).x, 0.4f);
  ASSERT_NE(Input::primaryPointer(), nullptr);
  // The mouse y of 400 from the top becomes 720 - 400 = 320 from the bottom.
  EXPECT_EQ(Input::primaryPointer()->position, Vec2(340, 320));
  mouseButton(false, 340, 400);
  EXPECT_EQ(seen, 3);

  // A touch also arrives as SDL's mouse copy, and a mouse as SDL's touch copy: both ignored.
  mouseButton(true, 900, 400, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 9, 0.7f, 0.5f, SDL_MOUSE_TOUCHID);
  input->refresh();
  EXPECT_FALSE(right->isHeld());
  EXPECT_TRUE(Input::pointers().empty());
  EXPECT_EQ(seen, 3) << "listeners never hear of them either";
}

TEST_F(Touch, APressOutsideEveryRegionTakesNoJoystick) {
  // This leaves the strip between 0.3 and 0.7 of the width free, and the press falls in its
  // middle.
  left->regionMax = {0.3f, 0.5f};
  right->regionMin = {0.7f, 0};
  finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
  input->refresh();
  EXPECT_FALSE(left->isHeld());
  EXPECT_FALSE(right->isHeld());
  EXPECT_EQ(Input::pointers().size(), 1u) << "the pointer is still there for the UI";
}

// A button drawn inside a joystick's region (a pause button over the controls) takes the press.
TEST_F(Touch, APressOnAButtonOverTheRegionGoesToTheButton) {
  EventSystem& events = EventSystem::install(world.runtime());
  SceneObject* canvas = world.create("Canvas");
  canvas->addComponent<Canvas>();
  SceneObject* pause = world.create("Pause", canvas);
  auto* r = pause->addComponent<RectTransform>();
  // Anchored to the lower-left corner, so the position below is in the same pixels as the
  // joystick's base.
  r->anchorMin = r->anchorMax = {0, 0};
  r->sizeDelta = {120, 120};
  r->setAnchoredPosition({256, 504});
  pause->addComponent<Image>();
  int clicks = 0;
  pause->addComponent<Button>()->onClick.addListener([&clicks] { ++clicks; });
  // No step has run yet, so the layout is done by hand; the press needs the button's rectangle in
  // place to find it.
  events.layout();

  finger(SDL_FINGERDOWN, 3, 0.2f, 0.3f);  // (256, 504) in lower-left pixels
  finger(SDL_FINGERUP, 3, 0.2f, 0.3f);
  input->refresh();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(left->isHeld()) << "the joystick never saw the press";

  // This is (384, 360), well clear of the 120 pixel button around (256, 504).
  finger(SDL_FINGERDOWN, 4, 0.3f, 0.5f);  // beside the button, still in the region
  input->refresh();
  EXPECT_TRUE(left->isHeld());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Touch, BaseAndKnobAreDrawnOverTheScene) {
  auto renderer = Renderer2D::offscreen(1280, 720);
  ASSERT_NE(renderer, nullptr);
  auto* render = world.runtime().addSystem(std::make_unique<RenderSystem>(world.runtime(), std::move(renderer)));
  // With the right joystick off, nothing of it can brighten the background sample taken in its
  // half.
  right->setEnabled(false);
  finger(SDL_FINGERDOWN, 3, 0.2f, 0.3f);
  // The finger moves 256 pixels, more than three times the radius, so the knob stops on the rim
  // and its centre is well away from that of the base.
  finger(SDL_FINGERMOTION, 3, 0.4f, 0.3f);
  // A full step and not just a refresh, because the frame has to be drawn before its pixels are
  // read.
  world.step();
  Vec2 knob = left->knobPosition(), base = left->basePosition();
  EXPECT_NEAR(knob.x - base.x, left->radiusPixels(), 0.5f);
  auto atKnob = render->renderer().pixel(static_cast<int>(knob.x), static_cast<int>(knob.y));
  auto atBase = render->renderer().pixel(static_cast<int>(base.x), static_cast<int>(base.y));
  auto away = render->renderer().pixel(1100, 600);
  EXPECT_GT(atKnob[0], atBase[0]) << "the knob is brighter than the base disc";
  EXPECT_GT(atBase[0], away[0]) << "the base disc shows over the background";
}

}  // namespace
}  // namespace tb::test
