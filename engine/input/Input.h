#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace tb {

// Events of the application's life that the game may turn into a pause or a save.
enum class AppEvent {
  FocusLost,         // the window lost keyboard focus or was minimised
  FocusGained,
  EnteredBackground, // the app is going to the background (mobile), or the window was hidden
  EnteredForeground,
  QuitRequested,     // the window was closed or the platform asked the app to quit
};

// One finger on the screen, or the mouse while its left button is held.
struct Pointer {
  int64_t id = 0;       // the finger id; kMouseId for the mouse
  Vec2 position;        // screen pixels, origin lower-left, y up
  Vec2 startPosition;   // where it went down
  static constexpr int64_t kMouseId = -1;
};

// The named steering axes "Horizontal", "Vertical" (player one) and "Horizontal2",
// "Vertical2" (player two), each in -1..1, up and right positive. Each player's steering
// comes from several sources; an axis reads the source whose vector is the longest:
//   keyboard   player one WASD and arrows, player two IJKL (digital, diagonals normalised)
//   gamepad    left stick and d-pad; the first pad connected steers player one, the second player two
//   touch      on-screen TouchJoystick components of that player (fingers and mouse drags)
//   autopilot  setAutopilot(player, direction), for headless runs and tests
//   manual     setAxis(name, value)
// The InputSystem refreshes keyboard, gamepad and touch in the input phase of each frame;
// the autopilot and manual values stay until changed.
class Input {
 public:
  // 0 for an unknown name.
  static float axis(std::string_view name);
  // The steering of player 1 or 2 (a zero vector for another number).
  static Vec2 steering(int player);
  // Manual source: value clamped to -1..1; stays until written again or reset.
  static void setAxis(std::string_view name, float value);
  // Autopilot source of player 1 or 2: the direction is clamped to length 1.
  static void setAutopilot(int player, Vec2 direction);
  static void clearAutopilot(int player);
  static bool hasAutopilot(int player);

  // Written by the input sources (InputSystem); player 1 or 2, clamped to length 1.
  enum class Source { Keyboard, Gamepad, Touch };
  static void setSource(Source source, int player, Vec2 value);
  static Vec2 source(Source source, int player);

  // Pointers held now (fingers, and the mouse while its left button is down), in press order.
  static const std::vector<Pointer>& pointers();
  // The first finger, else the mouse with its left button held; null when nothing is held.
  static const Pointer* primaryPointer();

  // Every SDL event the InputSystem pumps reaches these listeners in the order added, after
  // the window and the input sources saw it. Touch-synthesised mouse events and
  // mouse-synthesised touch events are dropped before they get here. Positions in SDL
  // events are window points with y down: use eventPosition() for screen pixels.
  using EventListener = std::function<void(const SDL_Event&)>;
  static int addEventListener(EventListener listener);
  static void removeEventListener(int id);
  // The pointer position of a mouse or finger event in screen pixels (lower-left origin).
  static Vec2 eventPosition(const SDL_Event& event);

  using AppListener = std::function<void(AppEvent)>;
  static int addAppListener(AppListener listener);
  static void removeAppListener(int id);
  // Called by the InputSystem (and tests) when an application event happens: updates the
  // flags below, tells the app listeners, then sends "applicationPaused" (FocusLost,
  // EnteredBackground) or "applicationResumed" (FocusGained, EnteredForeground) to every
  // object of the current runtime whose behaviours register those methods.
  static void raise(AppEvent event);
  static bool hasFocus();
  static bool inBackground();
  static bool quitRequested();

  // Playback of a replay: while on, steering(p) reads only the playback value of each player,
  // and the InputSystem keeps live pointers, focus changes and the UI's keys from the game
  // (the window and the event listeners still hear every event).
  static void setPlayback(bool on);
  static bool playback();
  static void setPlaybackSteering(int player, Vec2 value);
  // Puts back the focus and background flags (a replay's recorded app events change them).
  static void setAppState(bool focus, bool background);

  static void resetForTests();

  // Internal to the InputSystem.
  static void dispatch(const SDL_Event& event);
  static std::vector<Pointer>& mutablePointers();
};

}  // namespace tb
