/*
 * Gives input tests a world with an InputSystem and helpers that build SDL events by hand. The
 * helpers pass each event straight to handleEvent, so no window or SDL queue is needed. Events
 * change the raw state only; a test calls refresh or steps the world before it reads the axes.
 */
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

class InputFixture : public ::testing::Test {
 protected:
  // The runtime owns the system, so the pointer kept here is valid as long as world is.
  void SetUp() override { input = world.runtime().addSystem(std::make_unique<InputSystem>(world.runtime())); }

  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    input->handleEvent(e);
  }
  // Finger positions are fractions of the window from its top-left corner, as SDL gives them.
  void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input->handleEvent(e);
  }
  // Mouse positions are whole pixels from the top-left corner, unlike the fractions used for
  // fingers. Passing SDL_TOUCH_MOUSEID as which marks the event as SDL's copy of a touch.
  void mouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    input->handleEvent(e);
  }
  void mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // The left button is marked as held, so the motion reads as a drag.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    input->handleEvent(e);
  }
  void window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    input->handleEvent(e);
  }
  // Any number other than 1 reads player two's axes.
  Vec2 axes(int player) {
    return player == 1 ? Vec2{Input::axis("Horizontal"), Input::axis("Vertical")}
                       : Vec2{Input::axis("Horizontal2"), Input::axis("Vertical2")};
  }

  TestWorld world;
  InputSystem* input = nullptr;
};

}  // namespace tb::test
