/*
 * Sends pointer, key and SDL events into the fixture's EventSystem and checks which widget
 * answers, through click counters, widget states and the current focus. Widgets are placed by
 * their offset from the canvas centre, and at() turns such an offset into the position a pointer
 * event carries. The direct calls cover hits, drags, sliders and focus; the SDL tests check that
 * raw events reach the same behaviour. Where a test changes a field and not through an event, it
 * runs events.layout() or a world step before reading what follows from it.
 */
#include <SDL.h>

#include "engine/core/Transform.h"
#include "engine/input/TouchJoystick.h"
#include "engine/render/Fadable.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace tb::test {
namespace {

// Under spans x from -150 to 150 and Over from -50 to 250. So 150 lies on both, as an edge counts
// as inside, and -120 only on Under. The counters carry on through the test, so each check is
// against the running total.
TEST_F(UiFixture, AClickGoesToTheTopmostInteractableButton) {
  int under = 0, over = 0;
  button("Under", {0, 0}, {300, 100}, &under);
  Button* top = button("Over", {100, 0}, {300, 100}, &over);
  click(at({150, 0}));  // both cover this point: the later sibling is on top
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  click(at({-120, 0}));  // only the lower one is here
  EXPECT_EQ(under, 1);
  // Not interactable: the press is ignored, and does not fall through either.
  top->interactable = false;
  click(at({150, 0}));
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
  // A disabled button component lets its image swallow the press too.
  top->interactable = true;
  top->setEnabled(false);
  click(at({150, 0}));
  // Both counters still stand at 1: neither button got this press.
  EXPECT_EQ(over + under, 2);
  // Hidden, it is out of the way.
  top->object().setActive(false);
  click(at({150, 0}));
  EXPECT_EQ(under, 2);
}

TEST_F(UiFixture, AFullScreenBlockerSwallowsPressesUntilItGoes) {
  int clicks = 0;
  button("Play", {0, 0}, {200, 80}, &clicks);
  // Anchors from 0 to 1 with no size of its own stretch it over the whole canvas.
  RectTransform* blocker = rect("Blocker", {0, 0}, {0, 0}, nullptr, {0, 0}, {1, 1});
  auto* cover = blocker->object().addComponent<Image>();
  cover->color = Color::clear();  // invisible, still in the way
  click(at({0, 0}));
  EXPECT_EQ(clicks, 0);
  // This point is far outside the Play button, so only the blocker can be what is hit here.
  EXPECT_TRUE(events.isOverWidget(at({900, 500})));
  // Either switch alone opens the way: the image leaving the hit test, or the whole object being
  // hidden.
  cover->raycastTarget = false;
  click(at({0, 0}));
  EXPECT_EQ(clicks, 1);
  cover->raycastTarget = true;
  blocker->object().setActive(false);
  click(at({0, 0}));
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(events.isOverWidget(at({900, 500})));
}

// The panel lies over the button in both clicks. Only the order of its canvas changes, from 10 to
// -10, so the order has to be read at the time of the press and not just when the canvas is made.
TEST_F(UiFixture, HigherCanvasesCoverLowerOnes) {
  int low = 0;
  button("Low", {0, 0}, {200, 80}, &low);
  SceneObject* popup = world.create("Popup");
  popup->addComponent<Canvas>()->sortingOrder = 10;
  auto* panel = world.create("Panel", popup)->addComponent<RectTransform>();
  panel->sizeDelta = {400, 400};
  panel->object().addComponent<Image>();
  click(at({0, 0}));
  EXPECT_EQ(low, 0);
  popup->getComponent<Canvas>()->sortingOrder = -10;
  click(at({0, 0}));
  EXPECT_EQ(low, 1);
}

// A click needs the press and the release on one button. A spans x from -275 to -125 and B from
// 125 to 275, so the first release lands on B and counts for neither, while the second, 50 to the
// right of its press, is still on A.
TEST_F(UiFixture, OnlyAPressReleasedOverTheSameButtonClicks) {
  int a = 0, b = 0;
  Button* first = button("A", {-200, 0}, {150, 80}, &a);
  button("B", {200, 0}, {150, 80}, &b);
  events.pointerDown(EventSystem::kMouse, at({-200, 0}));
  EXPECT_EQ(first->state(), Selectable::State::Pressed);
  events.pointerUp(EventSystem::kMouse, at({200, 0}));
  EXPECT_EQ(a + b, 0);
  EXPECT_NE(first->state(), Selectable::State::Pressed);
  events.pointerDown(EventSystem::kMouse, at({-200, 0}));
  events.pointerMove(EventSystem::kMouse, at({-150, 10}));  // wandering inside is fine
  events.pointerUp(EventSystem::kMouse, at({-150, 10}));
  EXPECT_EQ(a, 1);
  events.pointerDown(EventSystem::kMouse, at({-200, 0}));
  // A cancel ends the press without a release, so A is not clicked even though the pointer never
  // left it.
  events.pointerCancel(EventSystem::kMouse);
  EXPECT_EQ(a, 1);
}

// The label takes hits itself and lies over the button, so the press lands on the Text first and
// has to be handed up to the Button on its parent.
TEST_F(UiFixture, LabelsOnAButtonBelongToIt) {
  int clicks = 0;
  Button* b = button("Button", {0, 0}, {300, 100}, &clicks);
  auto* label = rect("Label", {0, 0}, {280, 80}, &b->object())->object().addComponent<Text>();
  label->text = "PLAY";
  label->raycastTarget = true;
  click(at({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// Presses are kept per pointer id. Finger 1 goes down and up on Tap while finger 0 still holds the
// other button, which must stay pressed and click on its own release.
TEST_F(UiFixture, EachFingerPressesOnItsOwn) {
  int left = 0, right = 0;
  Button* hold = button("Hold", {-400, 0}, {200, 200}, &left);
  button("Tap", {400, 0}, {200, 200}, &right);
  events.pointerDown(0, at({-400, 0}));
  click(at({400, 0}), 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(hold->state(), Selectable::State::Pressed);
  EXPECT_TRUE(events.pointerOnWidget(0));
  events.pointerUp(0, at({-400, 0}));
  EXPECT_EQ(left, 1);
  // A touch beside every widget is the game's (the joystick's), not the UI's.
  events.pointerDown(2, at({0, 400}));
  EXPECT_FALSE(events.pointerOnWidget(2));
}

TEST_F(UiFixture, ButtonLooksFollowHoverPressAndDisable) {
  Button* b = button("Look", {0, 0}, {200, 80});
  b->pressedSprite = "roundedPanel";
  Image* img = b->object().getComponent<Image>();
  // No event has reached the button yet, so a layout pass is what puts the normal colour on its
  // image.
  events.layout();
  EXPECT_EQ(img->drawColor(), b->normalColor);
  events.pointerMove(EventSystem::kMouse, at({0, 0}));
  EXPECT_EQ(b->state(), Selectable::State::Highlighted);
  EXPECT_EQ(img->drawColor(), b->highlightedColor);
  events.pointerDown(EventSystem::kMouse, at({0, 0}));
  EXPECT_EQ(img->drawColor(), b->pressedColor);
  EXPECT_EQ(img->sprite, "roundedPanel");
  events.pointerUp(EventSystem::kMouse, at({0, 0}));
  EXPECT_EQ(img->sprite, "box");
  // The pointer moves off first, so the hover look is over before the button is disabled.
  events.pointerMove(EventSystem::kMouse, at({600, 400}));
  b->interactable = false;
  // Setting the field sends no event; the disabled colour shows after the next layout.
  events.layout();
  EXPECT_EQ(img->drawColor(), b->disabledColor);
}

// The track is 400 wide, from x -200 to 200, over values 0.5 to 2.5. A pointer at -100 is a
// quarter along: 0.5 + 0.25 * 2 = 1.0. At 100 it is three quarters along, which gives 2.0.
TEST_F(UiFixture, SliderDragSetsTheValueAndCallsItsListeners) {
  RectTransform* track = rect("Slider", {0, 0}, {400, 40});
  track->object().addComponent<Image>();
  auto* slider = track->object().addComponent<Slider>();
  slider->minValue = 0.5f;
  slider->maxValue = 2.5f;
  RectTransform* area = rect("Area", {0, 0}, {0, 0}, &track->object(), {0, 0}, {1, 1});
  RectTransform* fill = rect("Fill", {0, 0}, {0, 0}, &area->object(), {0, 0}, {0, 1});
  RectTransform* handle = rect("Handle", {0, 0}, {30, 30}, &area->object());
  handle->object().addComponent<Image>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  std::vector<float> heard;
  slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });

  events.pointerDown(EventSystem::kMouse, at({-100, 0}));  // a quarter along: the value jumps there
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // The y of 300 is far off the track, but the press began on the slider, so the drag stays with
  // it.
  events.pointerMove(EventSystem::kMouse, at({100, 300}));  // only the slider's axis counts
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  events.pointerMove(EventSystem::kMouse, at({900, 0}));  // past the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  events.pointerUp(EventSystem::kMouse, at({900, 0}));
  // One call for each change, in order; the release at the same place adds none.
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 2.0f, 2.5f}));
  events.layout();
  // At the top value the fill is as wide as the track. The handle sits at its right end, 200 from
  // the canvas centre, which is at x 960 in world units.
  EXPECT_NEAR(UITree::worldBounds(*fill).width, 400, 1e-3);
  EXPECT_NEAR(handle->transform().position().x, 960 + 200, 1e-3);

  slider->wholeNumbers = true;
  slider->setValue(1.4f);
  // 1.4 rounds to 1, which is (1 - 0.5) / 2 = a quarter of the range, hence the fill of 100 out of
  // 400 below.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  events.layout();
  EXPECT_NEAR(UITree::worldBounds(*fill).width, 100, 1e-3);
  // Focused, the keys step it; whole numbers step by one.
  EXPECT_EQ(events.selected(), slider);
  events.keyPressed(EventSystem::Key::Right);
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);
  // The setValue and the key step above were heard too, so the list is emptied to show that the
  // next call adds nothing.
  heard.clear();
  slider->setValueWithoutNotify(0.7f);
  EXPECT_TRUE(heard.empty());
}

// A sideways list: a view 600 wide, from x -300 to 300, over content of 1800 with six items. The
// content hangs from the left edge of the view, so an anchored x of 0 lines up the two left edges.
// Item i has its centre 150 + 300 * i from the content's left, which is why the tests write canvas
// positions as -300 plus that number: item 1 is at -300 + 450 = 150.
class ScrollTest : public UiFixture {
 protected:
  ScrollTest() {
    view = rect("List", {0, 0}, {600, 200});
    view->object().addComponent<Image>();
    scroll = view->object().addComponent<ScrollRect>();
    scroll->vertical = false;
    content = rect("Content", {0, 0}, {1800, 200}, &view->object(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    scroll->content = content;
    scroll->onBeginDrag.addListener([this] { ++begins; });
    scroll->onEndDrag.addListener([this] { ++ends; });
    for (int i = 0; i < 6; ++i) {
      Button* b = button(("Item" + std::to_string(i)).c_str(), {0, 0}, {250, 150}, &clicks[i], &content->object());
      RectTransform& r = b->rectTransform();
      // Both anchors go to the content's left edge, so the offset set below is counted from there
      // and not from its centre.
      r.anchorMin = r.anchorMax = {0, 0.5f};
      r.setAnchoredPosition({150.f + 300 * i, 0});
    }
  }
  RectTransform* view;
  ScrollRect* scroll;
  RectTransform* content;
  int clicks[6] = {};
  int begins = 0, ends = 0;
};

// The drag threshold lies between the two first moves: 6 units remain a tap and click item 1,
// about 47 units (-40, 25) start a scroll.
TEST_F(ScrollTest, ADragBeyondTheThresholdScrollsAndRaisesBeginAndEnd) {
  Vec2 onItem1 = at({-300 + 450, 0});
  events.pointerDown(0, onItem1);
  events.pointerMove(0, onItem1 + Vec2{6, 0});  // a shaky tap stays a tap
  EXPECT_EQ(begins, 0);
  events.pointerUp(0, onItem1 + Vec2{6, 0});
  EXPECT_EQ(clicks[1], 1);

  events.pointerDown(0, onItem1);
  events.pointerMove(0, onItem1 + Vec2{-40, 25});
  EXPECT_EQ(begins, 1);
  EXPECT_TRUE(scroll->dragging());
  // The content moves by the full 40, with nothing taken off for the threshold. The y part is
  // dropped because vertical is off.
  EXPECT_EQ(content->anchoredPosition(), (Vec2{-40, 0}));  // horizontal only
  events.pointerMove(0, onItem1 + Vec2{-340, 0});
  // The offset is counted from the press and not from the last move: -340, not -380.
  EXPECT_EQ(content->anchoredPosition(), (Vec2{-340, 0}));
  events.pointerUp(0, onItem1 + Vec2{-340, 0});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(begins, 1);
  // The item moved along with the finger, so the release is still over it; the scroll alone keeps
  // it from being a click.
  EXPECT_EQ(clicks[1], 1) << "a drag is not a click";
  EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollTest, ItemsScrolledOutOfTheViewCannotBePressed) {
  // Item 3 starts past the right edge of the 600-wide view.
  Vec2 beyond = at({-300 + 1050, 0});
  // Item 3 is at x 750, well past the view's right edge at 300. Moving the content by -900 brings
  // it to -150, inside the view, and the press then counts.
  click(beyond);
  EXPECT_EQ(clicks[3], 0);
  content->setAnchoredPosition({-900, 0});
  click(at({-300 + 150, 0}));
  EXPECT_EQ(clicks[3], 1);
  // Without clipping, the item can be pressed outside the view, at the same spot that gave nothing
  // before.
  scroll->clipContent = false;
  content->setAnchoredPosition({0, 0});
  click(beyond);
  EXPECT_EQ(clicks[3], 2);
}

// Content of 1800 in a view of 600 may move between 600 - 1800 = -1200 and 0. A pull of 300 to the
// right therefore stays at 0, and one of 2000 to the left stops at -1200.
TEST_F(ScrollTest, ClampedContentStaysOverTheView) {
  scroll->movementType = ScrollMovement::Clamped;
  Vec2 p = at({0, 0});
  events.pointerDown(0, p);
  events.pointerMove(0, p + Vec2{300, 0});
  EXPECT_EQ(content->anchoredPosition(), (Vec2{0, 0}));
  events.pointerMove(0, p + Vec2{-2000, 0});
  EXPECT_EQ(content->anchoredPosition(), (Vec2{-1200, 0}));
  events.pointerUp(0, p);
}

// Three buttons stand in a row at y 100, with Below under them at x 20. That is 20 off Mid but 320
// off Left and 280 off Right, so Down from Mid and Up from Below lead to each other.
TEST_F(UiFixture, KeysMoveTheFocusBetweenVisibleButtonsAndSubmitPressesIt) {
  int clicks[4] = {};
  Button* left = button("Left", {-300, 100}, {150, 80}, &clicks[0]);
  Button* mid = button("Mid", {0, 100}, {150, 80}, &clicks[1]);
  Button* right = button("Right", {300, 100}, {150, 80}, &clicks[2]);
  Button* below = button("Below", {20, -200}, {150, 80}, &clicks[3]);
  using K = EventSystem::Key;
  events.keyPressed(K::Right);  // nothing focused: start at the top left
  EXPECT_EQ(events.selected(), left);
  events.keyPressed(K::Right);
  EXPECT_EQ(events.selected(), mid);
  events.keyPressed(K::Down);
  EXPECT_EQ(events.selected(), below);
  events.keyPressed(K::Down);  // nothing further down: stays
  EXPECT_EQ(events.selected(), below);
  events.keyPressed(K::Up);
  EXPECT_EQ(events.selected(), mid);
  events.keyPressed(K::Submit);
  EXPECT_EQ(clicks[1], 1);
  // A key press does not leave the button in the pressed state: it goes back to Selected, as it
  // still has the focus.
  EXPECT_EQ(mid->state(), Selectable::State::Selected);
  // A panel over the right button takes it out of reach; disabled buttons are skipped.
  image("Cover", {300, 100}, {200, 200});
  events.keyPressed(K::Right);
  EXPECT_EQ(events.selected(), mid);
  below->interactable = false;
  events.keyPressed(K::Down);
  // Below was the only button further down, so with it disabled the focus has nowhere to go.
  EXPECT_EQ(events.selected(), mid);
  mid->interactable = false;
  events.keyPressed(K::Submit);
  // The focus stays on the disabled button, but Submit no longer presses it.
  EXPECT_EQ(clicks[1], 1);
  (void)right;
}

TEST_F(UiFixture, BackRaisesItsEventForTheFrame) {
  int backs = 0;
  events.onBack.addListener([&] { ++backs; });
  events.keyPressed(EventSystem::Key::Back);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(events.backPressed());
  // The listener is called at once, while the flag stays up for code that polls it, until the next
  // frame has run.
  world.step();
  EXPECT_FALSE(events.backPressed());
}

// The button's centre is at pixel (960 - 860, 540 + 440) = (100, 980), with y counted up. The
// mouse and the finger both have to arrive there, each from its own SDL units.
TEST_F(UiFixture, SdlEventsArriveAsPointersAndKeys) {
  int clicks = 0;
  button("Corner", {-860, 440}, {200, 200}, &clicks);  // near the top-left corner of the screen
  Screen::setSize(1920, 1080, 2.0f);                   // a window of half as many points as pixels
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // Mouse positions come in window points: 50 * 2 = 100 pixels from the left, and as far from the
  // top, so y is 1080 - 100 = 980.
  e.button.x = 50;  // SDL counts y down from the top
  e.button.y = 50;
  EXPECT_TRUE(events.handleEvent(e));
  // Only the type changes, so the release keeps the position of the press.
  e.type = SDL_MOUSEBUTTONUP;
  events.handleEvent(e);
  EXPECT_EQ(clicks, 1);

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 987654321;
  // Finger positions are fractions of the window, so the scale of 2 plays no part: 100 / 1920 of
  // the width is pixel 100.
  f.tfinger.x = 100.f / 1920;
  f.tfinger.y = 100.f / 1080;
  EXPECT_TRUE(events.handleEvent(f));
  f.type = SDL_FINGERUP;
  events.handleEvent(f);
  EXPECT_EQ(clicks, 2);
  f.type = SDL_FINGERDOWN;
  f.tfinger.x = 0.5f;
  EXPECT_FALSE(events.handleEvent(f)) << "a touch beside the UI is left to the game";

  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  EXPECT_TRUE(events.handleEvent(k));
  EXPECT_TRUE(events.backPressed());
  k.key.keysym.scancode = SDL_SCANCODE_RIGHT;
  events.handleEvent(k);
  ASSERT_NE(events.selected(), nullptr);
  // Corner is the only button there is, so it has the focus and Return gives it the third click.
  k.key.keysym.scancode = SDL_SCANCODE_RETURN;
  events.handleEvent(k);
  EXPECT_EQ(clicks, 3);
}

// The fade has to reach the label two levels down, yet leave the canvas's own opacity at 1.
// Setting both would count the fade twice: 0.25 * 0.25 = 0.0625.
TEST_F(UiFixture, FadesDriveTheAlphaOfGraphicsButNotTheCanvasAgain) {
  Image* panel = image("Panel", {0, 0}, {400, 300});
  auto* label = rect("Label", {0, 0}, {300, 80}, &panel->object())->object().addComponent<Text>();
  setFadeAlphaInTree(*canvasObject, 0.25f);
  EXPECT_FLOAT_EQ(panel->color.a, 0.25f);
  EXPECT_FLOAT_EQ(label->color.a, 0.25f);
  EXPECT_FLOAT_EQ(canvas->opacity, 1.0f);
  EXPECT_FLOAT_EQ(fadeAlphaInTree(panel->object()), 0.25f);
}

// The listener destroys the button while its click is still being delivered, and the delivery has
// to survive that. After a frame the button is gone, so the second click finds nothing and the
// count stays at 1.
TEST_F(UiFixture, ListenersMayDestroyTheirOwnButton) {
  int clicks = 0;
  Button* b = button("Once", {0, 0}, {200, 80}, &clicks);
  b->onClick.addListener([b] { destroy(&b->object()); });
  click(at({0, 0}));
  world.step();
  click(at({0, 0}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {

// Three buttons, and one event system carried through each way of moving the focus: Tab, stick,
// hiding, mouse and an on-screen joystick. Each part starts from the focus the part before it
// left, so their order matters. Tab goes in reading order, A, B, C and round again. B is 2 units
// higher than A yet counts as the same row; a plain sort by height would put it first.
TEST_F(UiFixture, TabAndTheStickStepTheFocusAndAHiddenFocusMovesToWhatIsInView) {
  Button* a = button("A", {-300, 100}, {150, 80});
  Button* b = button("B", {0, 102}, {150, 80});  // the same row, a little off
  Button* c = button("C", {-200, -200}, {150, 80});
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.keysym.scancode = SDL_SCANCODE_TAB;
  for (Button* expected : {a, b, c, a}) {
    EXPECT_TRUE(events.handleEvent(tab));
    EXPECT_EQ(events.selected(), expected);
  }
  tab.key.keysym.mod = KMOD_LSHIFT;
  events.handleEvent(tab);
  // Tab had come round to A, so one step back wraps to C.
  EXPECT_EQ(events.selected(), c);
  EXPECT_TRUE(events.focusShown());

  // The stick moves once per push past half way, like a d-pad press.
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The first value is short of half way (about 16384) and does nothing. The second moves the
  // focus up from C to A, and the last two belong to the same push.
  for (Sint16 v : {-12000, -20000, -30000, -32767}) {  // up (the pad's y points down), held
    stick.caxis.value = v;
    events.handleEvent(stick);
  }
  EXPECT_EQ(events.selected(), a);
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // The 0 lets the stick return, so the second 30000 is a new push; it finds nothing to the right
  // of B.
  for (Sint16 v : {30000, 0, 30000}) {
    stick.caxis.value = v;
    events.handleEvent(stick);
  }
  EXPECT_EQ(events.selected(), b) << "past the end of the row the focus stays";

  // A panel switch hides the focused button: the focus goes to the top left of what shows.
  b->object().setActive(false);
  a->object().setActive(false);
  world.step();
  // C is the only button left showing, and the frame moves the focus to it.
  EXPECT_EQ(events.selected(), c);

  // The mouse takes over: no mark, and the focus is left where it is.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.xrel = 3;
  events.handleEvent(move);
  EXPECT_FALSE(events.focusShown());
  a->object().setActive(true);
  c->object().setActive(false);
  world.step();
  // C is hidden now, but while the mouse leads, a frame does not move the focus to A as it did
  // with keys.
  EXPECT_EQ(events.selected(), c);

  // With an on-screen joystick (a fight) the direction keys steer and leave the focus alone.
  world.create("Joystick")->addComponent<TouchJoystick>();
  events.keyPressed(EventSystem::Key::Down);
  EXPECT_FALSE(events.focusShown());
  EXPECT_EQ(events.selected(), c);
  // A panel closes in the fight: the focus is not moved to the HUD, Enter asks for it.
  events.keyPressed(EventSystem::Key::Next);
  a->object().setActive(false);
  world.step();
  EXPECT_FALSE(events.focusShown());
  events.setSelected(nullptr);
  a->object().setActive(true);
  // Nothing has the focus, so Submit picks one and does not press: A, the only button showing.
  events.keyPressed(EventSystem::Key::Submit);
  EXPECT_TRUE(events.focusShown());
  EXPECT_EQ(events.selected(), a);
}

}  // namespace tb::test
