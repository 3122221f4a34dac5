#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace tb {

class Runtime;

// Pumps SDL's events in the input phase of each frame (when SDL's event subsystem runs; a
// headless run without a window pumps nothing) and feeds them, in this order, to the
// window (resize, F11, close), to the input sources (keyboard, gamepads, pointers and the
// touch joysticks), to Input's application events, and to Input's event listeners. Then
// it refreshes the keyboard, gamepad and touch steering of both players.
class InputSystem : public System {
 public:
  explicit InputSystem(Runtime& runtime);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void pollInput() override;
  // One event as if pumped (tests feed synthetic events here); refresh() updates the axes.
  void handleEvent(const SDL_Event& event);
  void refresh();

  // Tells whether a press at a screen point lands on the user interface; such a press is left to
  // the UI, so a button drawn over an on-screen joystick's region still answers.
  void setUIHitTest(std::function<bool(Vec2)> hitTest) { uiHitTest_ = std::move(hitTest); }

  // Gamepads in the order they connected; the first steers player one, the second player two.
  size_t gamepadCount() const { return pads_.size(); }

  static constexpr float kStickDeadZone = 0.15f;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int32_t instanceId = -1;
  };
  void openPad(int deviceIndex);
  void closePad(int32_t instanceId);
  void pointerDown(int64_t id, Vec2 pixels);
  void pointerMove(int64_t id, Vec2 pixels);
  void pointerUp(int64_t id);

  Runtime& runtime_;
  std::vector<Pad> pads_;
  std::vector<bool> keys_;
  std::function<bool(Vec2)> uiHitTest_;
  bool padsReady_ = false;
};

}  // namespace tb
