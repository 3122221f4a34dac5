#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "game/ui/ScrolViewByVesk.h"
#include "game/ui/ScrollRectSnap_CS.h"
#include "tests/ui/UiFixture.h"

namespace tb::test {
namespace {

// A full-width horizontal list of five buttons 300 apart; at content x = 0 button 0 sits on
// the centre mark, so content x = -300 i centres button i.
class SnapListTest : public UiFixture {
 protected:
  SnapListTest() {
    view = rect("List", {0, 0}, {1920, 400});
    view->object().addComponent<Image>();
    scroll = view->object().addComponent<ScrollRect>();
    scroll->vertical = false;
    panel = rect("Panel", {0, 0}, {0, 0}, &view->object());
    scroll->content = panel;
    snap = view->object().addComponent<ScrollRectSnap_CS>();
    snap->panel = panel;
    snap->center = rect("Center", {0, 0}, {10, 10}, &view->object());
    for (int i = 0; i < 5; ++i) snap->bttn.push_back(button(("B" + std::to_string(i)).c_str(), {300.f * i, 0}, {200, 200}, nullptr, &panel->object()));
    scroll->onBeginDrag.addListener([this] { snap->StartDrag(); });
    scroll->onEndDrag.addListener([this] { snap->EndDrag(); });
    world.step();
  }
  // A finger dragging the list by dx from button 0's place, held for a second, then lifted.
  void swipe(float dx) {
    Vec2 from = at({panel->anchoredPosition().x, 150});
    events.pointerDown(0, from);
    events.pointerMove(0, from + Vec2{dx, 0});
    world.advanceRealTime(1.0);
    EXPECT_EQ(panel->anchoredPosition().x, dx) << "held lists stay where the finger put them";
    events.pointerUp(0, from + Vec2{dx, 0});
  }
  RectTransform* view;
  RectTransform* panel;
  ScrollRect* scroll;
  ScrollRectSnap_CS* snap;
};

TEST_F(SnapListTest, ALetGoListGlidesToTheButtonNearestItsCentre) {
  EXPECT_EQ(snap->bttnDistance, 300);
  struct Case {
    float dragTo;
    int nearest;
  } cases[] = {
      {-800, 3},   // between 2 and 3, nearer 3
      {-750, 3},   // exactly between: the later one
      {-640, 2},
      {200, 0},    // before the first
      {-2000, 4},  // past the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragTo);
    panel->setAnchoredPosition({0, 0});
    swipe(c.dragTo);
    world.step();
    EXPECT_EQ(snap->minButtonNum, c.nearest);
    float target = -300.f * c.nearest;
    // A tenth of the remaining way per hundredth of a second of frame time.
    EXPECT_NEAR(panel->anchoredPosition().x, c.dragTo + (target - c.dragTo) * 10 * world.frameSeconds(), 0.01);
    world.advanceRealTime(2.0);
    EXPECT_NEAR(panel->anchoredPosition().x, target, 0.5);
  }
}

TEST_F(SnapListTest, KeysThatFocusAButtonBringItToTheCentre) {
  events.setSelected(snap->bttn[1].get());
  events.keyPressed(EventSystem::Key::Right);
  ASSERT_EQ(events.selected(), snap->bttn[2].get());
  world.advanceRealTime(2.0);
  EXPECT_NEAR(panel->anchoredPosition().x, -600, 0.5);
  // A pointer press drops the key focus: the list goes back to the button nearest its centre.
  panel->setAnchoredPosition({-380, 0});
  events.pointerDown(EventSystem::kMouse, at({0, -400}));
  events.pointerUp(EventSystem::kMouse, at({0, -400}));
  world.advanceRealTime(2.0);
  EXPECT_NEAR(panel->anchoredPosition().x, -300, 0.5);
}

// A vertical list resting at y = 0 that may be scrolled within -400..400.
class SpringListTest : public UiFixture {
 protected:
  SpringListTest() {
    view = rect("Grid", {0, 0}, {1920, 1080});
    view->object().addComponent<Image>();
    scroll = view->object().addComponent<ScrollRect>();
    scroll->horizontal = false;
    content = rect("Levels", {0, 0}, {0, 0}, &view->object(), {0, 0}, {1, 1});
    scroll->content = content;
    spring = view->object().addComponent<ScrolViewByVesk>();
    spring->rectContainer = content;
    spring->minY = -400;
    spring->maxY = 400;
    spring->distance = {0};
    scroll->onBeginDrag.addListener([this] { spring->StartDrag(); });
    scroll->onEndDrag.addListener([this] { spring->UnDrag(); });
    world.step();
  }
  RectTransform* view;
  RectTransform* content;
  ScrollRect* scroll;
  ScrolViewByVesk* spring;
};

TEST_F(SpringListTest, NearItsRestItSpringsBackFarPastItsLimitsItIsPulledInEvenWhileHeld) {
  struct Case {
    float dragTo;
    float whileHeld;  // where it is after a second held
    float afterRelease;
  } cases[] = {
      {100, 100, 0},     // near the rest position: back to it once let go
      {-230, -230, 0},
      {300, 300, 300},   // far from the rest and inside the limits: it stays
      {-700, -399.5f, -399.5f},  // far below minY: pulled until just inside it, finger down or not
      {650, 399.5f, 399.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragTo);
    content->setAnchoredPosition({0, 0});
    Vec2 from = at({0, 0});
    events.pointerDown(0, from);
    events.pointerMove(0, from + Vec2{0, c.dragTo});
    world.advanceRealTime(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, c.whileHeld, 0.5);
    EXPECT_EQ(content->anchoredPosition().x, 0);
    events.pointerUp(0, from + Vec2{0, c.dragTo});
    world.advanceRealTime(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, c.afterRelease, 0.5);
  }
}

}  // namespace
}  // namespace tb::test
