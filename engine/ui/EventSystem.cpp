/*
 * Turns SDL events into presses, drags, clicks, hovers and focus moves on widgets, and reports
 * clicks, submits, slider changes and Back through onAction. handleEvent maps an event to a
 * pointer call or to keyPressed. The pointer calls find their target with raycast and widgetAt,
 * and pointers_ keeps each press from pointerDown until pointerUp or pointerCancel. keyPressed
 * acts on selected_, the one focus that presses and keys share. Hit tests read the widgets'
 * current rectangles, so pointerDown and navigate call layout first. perform repeats a reported
 * action without an event.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchJoystick.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LocalServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusMark.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/NoticeView.h"
#include "engine/ui/PlatformScreenView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UITree.h"

namespace tb {
namespace {

// The nearest enabled component of type T on the object or above it.
template <class T>
T* nearestEnabled(SceneObject* o) {
  // The search starts at the object itself and passes over disabled components, so an enabled one
  // further up can still be found.
  for (; o; o = o->parent())
    for (T* t : o->getComponents<T>())
      if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

// The result is compared with screen pixels in reachable and passed as a pointer position in
// perform.
Vec2 worldCenter(const Selectable& s) {
  RectTransform& r = s.rectTransform();
  return r.transform().transformPoint(r.rect().center());
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {
  // The callback holds this, so the destructor must remove the listener.
  listener_ = Input::addEventListener([this](const SDL_Event& e) { handleEvent(e); });
  // Both systems live as long as the runtime, so the test never outlives this one.
  if (InputSystem* input = runtime.system<InputSystem>())
    input->setUIHitTest([this](Vec2 screen) {
      // The test can come before this frame's layout, so the rectangles are brought up to date
      // first.
      layout();
      return PlatformScreenView::covering() || isOverWidget(screen);
    });
}

EventSystem::~EventSystem() { Input::removeEventListener(listener_); }

EventSystem* EventSystem::of(Runtime& runtime) { return runtime.system<EventSystem>(); }

EventSystem& EventSystem::install(Runtime& runtime) {
  if (EventSystem* e = of(runtime)) return *e;
  return *runtime.addSystem(std::make_unique<EventSystem>(runtime));
}

// Canvases are tried from the last drawn to the first. Within one canvas the walk runs to its end
// and each later match replaces top, so the last one visited wins.
Graphic* EventSystem::raycast(Vec2 screen) const {
  std::vector<Canvas*> canvases = Canvas::drawOrder(runtime_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Graphic* top = nullptr;
    UITree::walk(**it, [&](Graphic& g, const UIClip& clip) {
      if (g.raycastTarget && clip.allows(screen) && g.rectTransform().containsWorldPoint(screen)) top = &g;
    });
    if (top) return top;
  }
  return nullptr;
}

// The result can be null while hitOut is set: a graphic with no enabled widget on or above it
// still stops the press.
Selectable* EventSystem::widgetAt(Vec2 screen, Graphic** hitOut) const {
  Graphic* hit = raycast(screen);
  if (hitOut) *hitOut = hit;
  return hit ? nearestEnabled<Selectable>(&hit->object()) : nullptr;
}

bool EventSystem::pointerOnWidget(int pointer) const {
  auto it = pointers_.find(pointer);
  return it != pointers_.end() && it->second.onWidget;
}

void EventSystem::setSelected(Selectable* s) {
  // Selecting the same widget again changes nothing, so its look is not applied twice.
  if (selected_.get() == s) return;
  if (Selectable* old = selected_.get()) {
    old->selected = false;
    old->applyLook();
  }
  selected_ = s;
  if (s) {
    s->selected = true;
    s->applyLook();
  }
}

// Compares the slider's value before and after the change, so a move that leaves it where it was
// is not reported. For other widgets the change simply runs.
template <class Change>
void EventSystem::watchValue(Selectable& widget, Change&& change) {
  auto* slider = dynamic_cast<Slider*>(&widget);
  const float before = slider ? slider->value() : 0;
  change();
  if (slider && slider->value() != before) tell(Action::Value, slider, slider->value());
}

// Click goes straight to the widget's pointerUp with "over" set to true; there is no pointerDown,
// and the focus and pressed flag stay as they were. Back is not told here because keyPressed tells
// it.
void EventSystem::perform(Action action, Selectable* widget, float value) {
  switch (action) {
    case Action::Click:
      if (!widget) return;
      tell(action, widget, 0);
      widget->pointerUp(worldCenter(*widget), true);
      break;
    case Action::Submit:
      if (!widget) return;
      tell(action, widget, 0);
      widget->submit();
      break;
    case Action::Value:
      // The cast gives null for a null widget or one that is not a slider, and nothing happens
      // then.
      if (auto* slider = dynamic_cast<Slider*>(widget)) watchValue(*slider, [&] { slider->setValue(value); });
      break;
    case Action::Back:
      keyPressed(Key::Back);
      break;
  }
}

void EventSystem::pointerDown(int pointer, Vec2 screen) {
  keysInUse_ = false;  // a press of the mouse or a finger: no focus mark
  if (PlatformScreenView::press(screen)) return;
  layout();
  Graphic* hit = nullptr;
  Selectable* widget = widgetAt(screen, &hit);
  Pointer p;
  p.down = screen;
  // Set for a hit on any raycast target, widget or not. pointerOnWidget returns it, and
  // handleEvent uses that to keep the event from the game.
  p.onWidget = hit != nullptr;
  // Looked up from the graphic hit, not from the widget, so a drag that starts on plain content or
  // a disabled button still scrolls.
  if (hit) p.scroll = nearestEnabled<ScrollRect>(&hit->object());
  if (widget && widget->isInteractable()) {
    p.press = widget;
    widget->pressed = true;
    setSelected(widget);
    widget->applyLook();
    if (widget->dragsItself()) {
      p.draggingSelf = true;
      // Without this, dragging a slider inside a scroll view could move the view too.
      p.scroll = nullptr;
    }
  } else if (!widget && pointer == kMouse) {
    setSelected(nullptr);  // clicking beside every widget drops the focus
  }
  // Stored before the widget's own pointerDown runs, so pointerOnWidget already answers for this
  // press inside that call.
  pointers_[pointer] = p;
  if (Selectable* s = p.press.get()) watchValue(*s, [&] { s->pointerDown(screen); });
}

// A pointer without a record is not pressed: the mouse then only hovers, and a finger does
// nothing.
void EventSystem::pointerMove(int pointer, Vec2 screen) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) {
    if (pointer == kMouse) hover(screen);
    return;
  }
  Pointer& p = it->second;
  if (p.draggingSelf) {
    if (Selectable* s = p.press.get()) watchValue(*s, [&] { s->pointerDrag(screen); });
    return;
  }
  ScrollRect* scroll = p.scroll.get();
  if (!scroll) return;
  // The distance must exceed the threshold: with the default 10, a move of exactly 10 pixels can
  // still end as a click.
  if (!p.draggingScroll && Vec2::distance(screen, p.down) > dragThreshold) {
    p.draggingScroll = true;
    if (Selectable* s = p.press.get()) {  // the drag belongs to the view now: no click
      s->pressed = false;
      s->applyLook();
    }
    p.press = nullptr;
    // The drag starts from the press point, and the call below passes the current position, so the
    // distance covered before the threshold is not lost to the view.
    scroll->beginDrag(p.down);
  }
  if (p.draggingScroll && p.scroll) p.scroll->drag(screen);
}

void EventSystem::pointerUp(int pointer, Vec2 screen) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  // The record is copied and erased before any widget code runs, so a click handler already sees
  // the pointer as released.
  pointers_.erase(it);
  if (p.draggingScroll) {
    if (ScrollRect* s = p.scroll.get()) s->endDrag();
  } else if (Selectable* s = p.press.get()) {
    s->pressed = false;
    s->applyLook();
    // The widget hears of the release either way; "over" tells it whether this was a click.
    bool over = widgetAt(screen) == s;
    if (over) tell(Action::Click, s, 0);
    s->pointerUp(screen, over);
  }
  // pointerMove skips hovering while the button is held, so the hover state is caught up here.
  if (pointer == kMouse) hover(screen);
}

// Unlike pointerUp, this never calls the widget's pointerUp and tells no Click; the widget only
// loses its pressed look.
void EventSystem::pointerCancel(int pointer) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  pointers_.erase(it);
  if (p.draggingScroll)
    if (ScrollRect* s = p.scroll.get()) s->endDrag();
  if (Selectable* s = p.press.get()) {
    s->pressed = false;
    s->applyLook();
  }
}

void EventSystem::hover(Vec2 screen) {
  Selectable* w = widgetAt(screen);
  if (w && !w->isInteractable()) w = nullptr;
  if (hovered_.get() == w) return;
  if (Selectable* old = hovered_.get()) {
    old->hovered = false;
    old->applyLook();
  }
  hovered_ = w;
  if (w) {
    w->hovered = true;
    w->applyLook();
  }
}

// Only the centre is tested: a widget whose centre is covered or off screen cannot be reached,
// even if its edges show.
bool EventSystem::reachable(const Selectable& s) const {
  const Vec2 c = worldCenter(s);
  const bool onScreen = c.x >= 0 && c.y >= 0 && c.x <= Screen::width() && c.y <= Screen::height();
  return s.isInteractable() && onScreen && widgetAt(c) == &s;
}

void EventSystem::navigate(MoveDirection d) {
  Selectable* cur = selected_.get();  // before the layout, which may place a focus in view
  layout();
  if (cur && cur->isInteractable()) {
    bool used = false;
    // The focused widget gets the move first; if it uses it, as a slider may, the focus stays.
    watchValue(*cur, [&] { used = cur->move(d); });
    if (used) return;
  }
  std::vector<Selectable*> candidates;
  for (Selectable* s : Selectable::all(runtime_))
    if (s != cur && reachable(*s)) candidates.push_back(s);
  if (candidates.empty()) return;
  // A focus that is enabled but not interactable still serves as the starting point for the
  // direction search below.
  if (!cur || !cur->isActiveAndEnabled()) {
    // Nothing focused yet: start at the top left.
    auto first = std::min_element(candidates.begin(), candidates.end(), [](Selectable* a, Selectable* b) {
      Vec2 pa = worldCenter(*a), pb = worldCenter(*b);
      return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
    });
    setSelected(*first);
    return;
  }
  Vec2 dir = d == MoveDirection::Left ? Vec2{-1, 0} : d == MoveDirection::Right ? Vec2{1, 0} : d == MoveDirection::Up ? Vec2{0, 1} : Vec2{0, -1};
  Vec2 from = worldCenter(*cur);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : candidates) {
    Vec2 v = worldCenter(*s) - from;
    float along = Vec2::dot(v, dir);
    // The cross product with a unit direction gives the sideways distance.
    float aside = std::fabs(v.x * dir.y - v.y * dir.x);
    // Going right, an offset of (100, 150) passes because 100 is at least 75, while (60, 150) is
    // skipped.
    if (along <= 0 || along < aside * 0.5f) continue;  // only what lies ahead, not far to the side
    // An offset of (150, 0) scores 0.0067 and beats (100, 100) with 0.005. A positive "along" also
    // rules out dividing by zero.
    float score = along / v.lengthSquared();  // nearer and straighter ahead scores higher
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (best) setSelected(best);
}

// The order of the checks matters: an on-screen joystick takes the direction keys first, then a
// covering platform screen swallows the rest, and only then does a key reach the widgets.
void EventSystem::keyPressed(Key key) {
  const bool direction = key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
  if (direction && runtime_.findOfType<TouchJoystick>()) return;  // a joystick on screen: these keys steer
  if (PlatformScreenView::covering()) {
    if (key == Key::Back || key == Key::Submit) PlatformScreenView::closeByKey();
    return;
  }
  // Set before the key is handled, because layout moves a hidden focus into view only while this
  // is true.
  if (key != Key::Back) keysInUse_ = true;
  switch (key) {
    case Key::Back:
      tell(Action::Back, nullptr, 0);
      // Set before onBack is raised, so backPressed is already true for its handlers.
      backFrame_ = Time::frameCount;
      onBack.invoke();
      break;
    case Key::Submit:
      // If a widget is focused but cannot be reached, neither branch runs and the key does
      // nothing.
      if (Selectable* s = selected_.get(); s && reachable(*s)) {  // a covered button takes no key either
        tell(Action::Submit, s, 0);
        s->submit();
      } else if (!s) {  // nothing focused yet: the first press only shows where the focus is
        layout();
        focusFirstInView();
        // The layout above may have cleared this through keepFocusInView, so it is set again.
        keysInUse_ = true;  // asked for, even over a fight
      }
      break;
    case Key::Next: cycle(true); break;
    case Key::Previous: cycle(false); break;
    case Key::Up: navigate(MoveDirection::Up); break;
    case Key::Down: navigate(MoveDirection::Down); break;
    case Key::Left: navigate(MoveDirection::Left); break;
    case Key::Right: navigate(MoveDirection::Right); break;
  }
}

// The answer lapses by itself when the frame count moves on, so nothing has to reset it.
bool EventSystem::backPressed() const { return backFrame_ == Time::frameCount; }

bool EventSystem::handleEvent(const SDL_Event& e) {
  if (Input::playback()) return false;
  Vec2 at = Input::eventPosition(e);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can send mouse events made from touches. The finger events are handled below, so
      // taking both would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      pointerDown(kMouse, at);
      return pointerOnWidget(kMouse);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (e.motion.xrel != 0 || e.motion.yrel != 0) keysInUse_ = false;
      pointerMove(kMouse, at);
      return pointerOnWidget(kMouse);
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      // Read before pointerUp, which erases the record.
      bool used = pointerOnWidget(kMouse);
      pointerUp(kMouse, at);
      return used;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
      auto it = fingers_.find(finger);
      // Ids start at 0 and so never clash with kMouse, which is -1. With 0 and 2 held, a new
      // finger gets 1.
      if (it == fingers_.end()) {  // the smallest id no other finger holds
        int free = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [free](const auto& f) { return f.second == free; })) ++free;
        it = fingers_.emplace(finger, free).first;
      }
      int id = it->second;
      bool used = false;
      if (e.type == SDL_FINGERDOWN) {
        pointerDown(id, at);
        used = pointerOnWidget(id);
      } else if (e.type == SDL_FINGERMOTION) {
        pointerMove(id, at);
        used = pointerOnWidget(id);
      } else {
        used = pointerOnWidget(id);
        pointerUp(id, at);
        fingers_.erase(finger);
      }
      return used;
    }
    case SDL_KEYDOWN:
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_UP: keyPressed(Key::Up); return true;
        case SDL_SCANCODE_DOWN: keyPressed(Key::Down); return true;
        case SDL_SCANCODE_LEFT: keyPressed(Key::Left); return true;
        case SDL_SCANCODE_RIGHT: keyPressed(Key::Right); return true;
        case SDL_SCANCODE_TAB: keyPressed((e.key.keysym.mod & KMOD_SHIFT) ? Key::Previous : Key::Next); return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
          // Holding the key down must not submit again and again; held arrows and Tab do repeat.
          if (e.key.repeat) return false;
          keyPressed(Key::Submit);
          // Read after the key is handled, so a first press that only places the focus counts as
          // used.
          return selected_.get() != nullptr;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
          if (e.key.repeat) return false;
          keyPressed(Key::Back);
          return true;
        default: return false;
      }
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: keyPressed(Key::Up); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: keyPressed(Key::Down); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: keyPressed(Key::Left); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: keyPressed(Key::Right); return true;
        case SDL_CONTROLLER_BUTTON_A: keyPressed(Key::Submit); return selected_.get() != nullptr;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: keyPressed(Key::Back); return true;
        default: return false;
      }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
      stickMoved(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, e.caxis.value / 32767.0f);
      return false;  // the stick steers the fighter too
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The ids are copied first because pointerCancel erases from pointers_, which would break
        // a loop over the map itself.
        std::vector<int> ids;
        for (auto& [id, p] : pointers_) ids.push_back(id);
        for (int id : ids) pointerCancel(id);
        fingers_.clear();
      }
      return false;
    default: return false;
  }
}

void EventSystem::pollInput() {
  // Answers come before the layout, so what they change is laid out in the same call.
  LocalServices::pump();
  layout();
}

void EventSystem::layout() {
  // layout runs many times, so the drawers are added only when the render system differs from the
  // one remembered.
  if (RenderSystem* r = runtime_.system<RenderSystem>(); r && r != noticeShownBy_) {
    NoticeView::attach(*r);
    PlatformScreenView::attach(*r);
    FocusMark::attach(*r, *this);
    noticeShownBy_ = r;
  }
  Canvas::drawOrder(runtime_, canvases_);
  for (Canvas* c : canvases_)
    if (c->isRoot()) c->layout();
  // Must follow the canvas layout, because reachable tests the new positions.
  if (keysInUse_) keepFocusInView();
}

}  // namespace tb
