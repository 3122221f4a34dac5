/*
 * Drains the SDL queue once per frame, then turns the held keys, gamepads and on-screen joysticks
 * into steering vectors for both players. Each event passes through a fixed path: synthesised
 * duplicates are dropped, the window sees it, the key, pad and pointer state is updated, and the
 * listeners hear it last. Events only change held state; refresh reads that state after the queue
 * is empty. During playback most live pointer and focus handling is held back, while keys,
 * gamepads and quit requests still get through.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/TouchJoystick.h"
#include "engine/render/Window.h"

namespace tb {
namespace {

// Opposite keys cancel out, and two keys for the same direction count once. Right plus up gives
// (1, 1), normalised to about (0.71, 0.71), so diagonals are not faster.
Vec2 digital(const std::vector<bool>& k, std::initializer_list<SDL_Scancode> right,
             std::initializer_list<SDL_Scancode> left, std::initializer_list<SDL_Scancode> up,
             std::initializer_list<SDL_Scancode> down) {
  auto any = [&k](std::initializer_list<SDL_Scancode> codes) {
    for (SDL_Scancode c : codes)
      if (k[static_cast<size_t>(c)]) return 1.0f;
    return 0.0f;
  };
  return Vec2{any(right) - any(left), any(up) - any(down)}.normalized();
}

// Works on the length, so direction is kept, and rescales the rest so output starts from 0 at the
// edge. With dz 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5.
Vec2 deadZone(Vec2 v, float dz) {
  float l = v.length();
  if (l <= dz) return {};
  float scaled = std::min(1.0f, (l - dz) / (1.0f - dz));
  return v / l * scaled;
}

}  // namespace

// Opens pads only if SDL's controller subsystem is already up; otherwise pollInput does this once
// it is.
InputSystem::InputSystem(Runtime& runtime) : runtime_(runtime), keys_(SDL_NUM_SCANCODES, false) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    padsReady_ = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) openPad(i);
  }
}

InputSystem::~InputSystem() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

// Takes a device index, which can shift as devices come and go, so the pad is remembered by its
// instance id.
void InputSystem::openPad(int deviceIndex) {
  if (pads_.size() >= 8) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL also announces pads that were present at start, so the same one can arrive from the scan
  // and from an event. A second entry would let one pad steer both players.
  for (Pad& p : pads_)
    if (p.instanceId == id) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::warning(std::string("input: cannot open gamepad: ") + SDL_GetError());
    return;
  }
  pads_.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))});
  const char* name = SDL_GameControllerName(c);
  Log::info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
}

// Takes an instance id, not a device index. Erasing moves later pads down a slot, so when the
// first pad leaves, the second one takes over player one.
void InputSystem::closePad(int32_t id) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it)
    if (it->instanceId == id) {
      SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      return;
    }
}

void InputSystem::pollInput() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    // Covers a controller subsystem started after this object was built; padsReady_ keeps the scan
    // from repeating.
    if (!padsReady_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
      padsReady_ = true;
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) openPad(i);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (Window* w = Window::current()) w->notePumped();
  }
  // Runs after the whole queue is drained, so steering reflects the latest state of this frame,
  // and also when SDL events are not initialised.
  refresh();
}

// A repeated press of a held id is ignored, which keeps its original start position. The pointer
// is listed even when the UI claims it; the claim only keeps it from the joysticks.
void InputSystem::pointerDown(int64_t id, Vec2 px) {
  auto& ps = Input::mutablePointers();
  for (Pointer& p : ps)
    if (p.id == id) return;
  ps.push_back({id, px, px});
  if (uiHitTest_ && uiHitTest_(px)) return;
  // The first joystick to accept the press ends the search, so one finger does not grab two.
  for (TouchJoystick* j : TouchJoystick::all())
    if (&j->object().runtime() == &runtime_ && j->isActiveAndEnabled() && j->press(id, px)) break;
}

// An id that is not held changes nothing in the pointer list. Joysticks are not filtered here by
// runtime or enabled state, as they are on a press.
void InputSystem::pointerMove(int64_t id, Vec2 px) {
  for (Pointer& p : Input::mutablePointers())
    if (p.id == id) p.position = px;
  for (TouchJoystick* j : TouchJoystick::all()) j->move(id, px);
}

void InputSystem::pointerUp(int64_t id) {
  auto& ps = Input::mutablePointers();
  // remove_if keeps the remaining pointers in press order, which primaryPointer relies on to find
  // the first finger.
  ps.erase(std::remove_if(ps.begin(), ps.end(), [id](const Pointer& p) { return p.id == id; }), ps.end());
  for (TouchJoystick* j : TouchJoystick::all()) j->release(id);
}

void InputSystem::handleEvent(const SDL_Event& e) {
  // Events SDL made from another kind of pointer would count twice.
  if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID) return;
  if (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) return;
  if (e.type == SDL_MOUSEWHEEL && e.wheel.which == SDL_TOUCH_MOUSEID) return;
  if ((e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) &&
      e.tfinger.touchId == SDL_MOUSE_TOUCHID)
    return;

  if (Window* w = Window::current()) w->handleEvent(e);

  // A replay plays its own recorded steering and app events; live pointers and focus changes would change it.
  const bool live = !Input::playback();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.scancode < SDL_NUM_SCANCODES)
        keys_[static_cast<size_t>(e.key.keysym.scancode)] = e.type == SDL_KEYDOWN;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL puts a device index in this field for an added pad, but an instance id for a removed
      // one.
      openPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(e.cdevice.which);
      break;
    case SDL_FINGERDOWN:
      if (live) pointerDown(static_cast<int64_t>(e.tfinger.fingerId), Input::eventPosition(e));
      break;
    case SDL_FINGERMOTION:
      if (live) pointerMove(static_cast<int64_t>(e.tfinger.fingerId), Input::eventPosition(e));
      break;
    case SDL_FINGERUP:
      if (live) pointerUp(static_cast<int64_t>(e.tfinger.fingerId));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (live && e.button.button == SDL_BUTTON_LEFT) pointerDown(Pointer::kMouseId, Input::eventPosition(e));
      break;
    case SDL_MOUSEMOTION:
      // Motion without the left button held is hovering, not a drag, and is left out of the
      // pointers.
      if (live && (e.motion.state & SDL_BUTTON_LMASK)) pointerMove(Pointer::kMouseId, Input::eventPosition(e));
      break;
    case SDL_MOUSEBUTTONUP:
      // Not tied to live, so a mouse button held when playback began leaves the pointer list on
      // release.
      if (e.button.button == SDL_BUTTON_LEFT) pointerUp(Pointer::kMouseId);
      break;
    case SDL_WINDOWEVENT:
      // During playback the value is swapped for one that matches no case, so neither the keys nor
      // the focus flag change here.
      switch (live ? e.window.event : static_cast<Uint8>(SDL_WINDOWEVENT_NONE)) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // The key-up events may go to another window, and a key held at that moment would
          // otherwise keep steering.
          std::fill(keys_.begin(), keys_.end(), false);
          // Minimising usually brings a focus loss as well; testing the flag raises the event once
          // for the pair.
          if (Input::hasFocus()) Input::raise(AppEvent::FocusLost);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (!Input::hasFocus()) Input::raise(AppEvent::FocusGained);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      std::fill(keys_.begin(), keys_.end(), false);
      if (live && !Input::inBackground()) Input::raise(AppEvent::EnteredBackground);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (live && Input::inBackground()) Input::raise(AppEvent::EnteredForeground);
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      // Taken during playback too, and raised once however many quit events arrive.
      if (!Input::quitRequested()) Input::raise(AppEvent::QuitRequested);
      break;
    default:
      break;
  }
  Input::dispatch(e);
}

// Rewrites all three sources for both players each time, so a released key, an unplugged pad or a
// let-go joystick falls back to zero.
void InputSystem::refresh() {
  using S = SDL_Scancode;
  Input::setSource(Input::Source::Keyboard, 1,
                   digital(keys_, {S::SDL_SCANCODE_D, S::SDL_SCANCODE_RIGHT}, {S::SDL_SCANCODE_A, S::SDL_SCANCODE_LEFT},
                           {S::SDL_SCANCODE_W, S::SDL_SCANCODE_UP}, {S::SDL_SCANCODE_S, S::SDL_SCANCODE_DOWN}));
  Input::setSource(Input::Source::Keyboard, 2,
                   digital(keys_, {S::SDL_SCANCODE_L}, {S::SDL_SCANCODE_J}, {S::SDL_SCANCODE_I}, {S::SDL_SCANCODE_K}));

  for (int player = 1; player <= 2; ++player) {
    Vec2 v{};
    if (static_cast<size_t>(player) <= pads_.size()) {
      SDL_GameController* c = pads_[static_cast<size_t>(player - 1)].controller;
      auto axis = [c](SDL_GameControllerAxis a) {
        // SDL axes run from -32768 to 32767, so full left gives about -1.00003 and is cut to -1.
        return std::max(-1.0f, static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f);
      };
      // SDL's stick y grows downwards, so it is negated to make up positive.
      v = deadZone({axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)}, kStickDeadZone);
      auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) ? 1.0f : 0.0f; };
      Vec2 pad{button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - button(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
               button(SDL_CONTROLLER_BUTTON_DPAD_UP) - button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)};
      // The d-pad replaces the stick only when strictly longer. One direction has length 1 and
      // ties with a full stick, which then stays; a diagonal has squared length 2, wins, and is
      // normalised afterwards.
      if (pad.lengthSquared() > v.lengthSquared()) v = pad.normalized();
    }
    Input::setSource(Input::Source::Gamepad, player, v);

    Vec2 touch{};
    // With several joysticks for one player, the one pushed furthest counts; those of another
    // runtime or not enabled are passed over.
    for (TouchJoystick* j : TouchJoystick::all())
      if (j->player == player && &j->object().runtime() == &runtime_ && j->isActiveAndEnabled())
        if (j->value().lengthSquared() > touch.lengthSquared()) touch = j->value();
    Input::setSource(Input::Source::Touch, player, touch);
  }
}

}  // namespace tb
