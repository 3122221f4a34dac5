#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/UIEvent.h"

union SDL_Event;

namespace tb {

class Canvas;
class Graphic;
class RenderSystem;
class Runtime;
class ScrollRect;
class Selectable;
enum class MoveDirection;

// Routes pointer, touch, keyboard and gamepad input to the widgets of one runtime.
//
// A press goes to the topmost raycast target under it (canvases by drawing order, later
// siblings over earlier ones) and from there to the nearest widget above that graphic: an
// interactable button takes it, anything else (a blocker panel, a disabled button) swallows
// it. Releasing over the pressed button clicks it. A press inside a scroll view that moves
// more than dragThreshold pixels drags the view instead; a slider follows the pointer at once.
// Each pointer (the mouse, each finger) is followed on its own.
//
// Keys move a focus between the interactable buttons that can be seen (on screen, not covered by
// another widget): arrows, the d-pad or the left stick by direction (unless an on-screen
// joystick is active: then they steer), Tab and Shift+Tab in
// reading order. Submit (Enter, Space, the pad's A) presses the focused one, and Escape or
// the pad's B or back button raise onBack. While keys steer, a mark frames the focus, and a
// focus that gets hidden or covered (a panel change) moves to the top-left widget in view.
// Positions are screen pixels, origin lower-left, y up.
class EventSystem : public System {
 public:
  static constexpr int kMouse = -1;
  enum class Key { Up, Down, Left, Right, Submit, Back, Next, Previous };

  explicit EventSystem(Runtime& runtime);
  ~EventSystem() override;
  // The runtime's event system, or null.
  static EventSystem* of(Runtime& runtime);
  // Adds one to the runtime if it has none (call outside a frame).
  static EventSystem& install(Runtime& runtime);

  void pointerDown(int pointer, Vec2 screen);
  void pointerMove(int pointer, Vec2 screen);
  void pointerUp(int pointer, Vec2 screen);
  // The pointer went away without a release (a lost window, a cancelled touch): no click.
  void pointerCancel(int pointer);
  void keyPressed(Key key);
  // Feeds one SDL event (the system listens to Input's events by itself). True when the UI
  // used it, so the event should not steer the game as well.
  bool handleEvent(const SDL_Event& event);

  // The topmost raycast target at a screen point, or null.
  Graphic* raycast(Vec2 screen) const;
  bool isOverWidget(Vec2 screen) const { return raycast(screen) != nullptr; }
  // A press of this pointer started on a widget and is still held.
  bool pointerOnWidget(int pointer) const;

  Selectable* selected() const { return selected_.get(); }
  // Whether the focus mark shows: the last input came from keys or a gamepad, not a pointer.
  bool focusShown() const { return keysInUse_; }
  void setSelected(Selectable* s);

  UIEvent<> onBack;
  // Whether Back was pressed in the current frame.
  bool backPressed() const;

  // What the player's input did to the widgets, told as it happens (what a replay records):
  // a press released over a widget (Click), Submit on the focused one, a slider's value moved
  // by a pointer or keys (Value), Back. perform() does one of these again, as a replay plays it.
  // While Input::playback() is on, live events reach no widget: only perform() acts.
  enum class Action { Click, Submit, Value, Back };
  std::function<void(Action, Selectable*, float value)> onAction;
  void perform(Action action, Selectable* widget, float value);

  float dragThreshold = 10;

  // Each frame: canvases fit the screen, positions follow their anchors, widgets show their
  // state; the runtime's render system is given the platform notice and screens to draw.
  void layout();
  // Also delivers the answers of the local platform services, where platform events are read.
  void pollInput() override;
  // A new scene starts without the focus mark, until a key asks for it.
  void sceneLoaded() override { keysInUse_ = false; }

 private:
  std::vector<Canvas*> canvases_;  // layout's list, kept for its storage
  struct Pointer {
    Vec2 down;
    Ref<Selectable> press;
    Ref<ScrollRect> scroll;
    bool onWidget = false;
    bool draggingSelf = false;
    bool draggingScroll = false;
  };

  Selectable* widgetAt(Vec2 screen, Graphic** hit = nullptr) const;
  void hover(Vec2 screen);
  void navigate(MoveDirection d);
  bool reachable(const Selectable& s) const;
  void tell(Action action, Selectable* widget, float value) {
    if (onAction) onAction(action, widget, value);
  }
  // Runs `change` on the widget and tells of a slider's value it moved.
  template <class Change>
  void watchValue(Selectable& widget, Change&& change);
  // Focus keys (EventSystemFocus.cpp): reading-order steps, the stick, a focus kept in view.
  std::vector<Selectable*> reachableSelectables(const Selectable* except) const;
  void cycle(bool forward);
  void stickMoved(int axis, float value);
  void keepFocusInView();
  void focusFirstInView();

  Runtime& runtime_;
  std::map<int, Pointer> pointers_;
  std::map<int64_t, int> fingers_;
  Ref<Selectable> selected_;
  Ref<Selectable> hovered_;
  uint64_t backFrame_ = UINT64_MAX;
  int listener_ = 0;
  RenderSystem* noticeShownBy_ = nullptr;
  bool keysInUse_ = false;
  Vec2 stick_{};
};

}  // namespace tb
