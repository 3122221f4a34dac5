/*
 * Turns a vibration request into SDL rumble, trying game controllers first and haptic devices only
 * if no controller rumbled. SDL subsystems start at the first request that needs them, and the
 * opened devices stay in one shared record until shutdown. Requests are counted before any device
 * is tried, so the counters move even when nothing vibrates.
 */
#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/platform/PlatformServices.h"

namespace tb {
namespace {

constexpr float kStrength = 0.75f;

struct Devices {
  std::vector<SDL_GameController*> controllers;  // opened here; closing one would cut its rumble
  std::vector<SDL_Haptic*> haptics;
  bool controllerInit = false, hapticInit = false;
};

Devices& devices() {
  static Devices d;
  return d;
}

bool rumbleControllers(int ms) {
  Devices& d = devices();
  // The flag is set only on success, so a failed start is tried again at the next request.
  if (!d.controllerInit) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    d.controllerInit = true;
  }
  bool any = false;
  // The list is walked at each request, so a controller plugged in later is found.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Finds a controller that is already open, here or elsewhere; only those opened here are
    // stored and later closed.
    SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (!c) {
      c = SDL_GameControllerOpen(i);
      if (!c) continue;
      d.controllers.push_back(c);
    }
    // 0.75 of 65535 is 49151.25, cut to 49151 for both motors.
    Uint16 level = static_cast<Uint16>(kStrength * 0xFFFF);
    if (SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(ms)) == 0) any = true;
  }
  return any;
}

bool rumbleHaptic(int ms) {
  Devices& d = devices();
  if (!d.hapticInit) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    d.hapticInit = true;
    // Haptic devices are listed once, when the subsystem starts; one attached later is not seen
    // until after a shutdown.
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (!h) continue;
      if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) d.haptics.push_back(h);
      else SDL_HapticClose(h);
    }
  }
  for (SDL_Haptic* h : d.haptics)
    if (SDL_HapticRumblePlay(h, kStrength, static_cast<Uint32>(ms)) == 0) return true;
  return false;
}

}  // namespace

TB_PROCESS_RECORD(Vibration);

void Vibration::vibrate(int milliseconds) {
  // 0 or a negative value becomes 1, and 9000 becomes 5000.
  int ms = std::clamp(milliseconds, 1, 5000);
  ++requests_;
  lastMs_ = ms;
  if (!PlatformServices::usingDevices()) {
    Log::debug("vibration: " + std::to_string(ms) + " ms (devices off)");
    return;
  }
  if (rumbleControllers(ms) || rumbleHaptic(ms)) return;
  Log::debug("vibration: no vibrator or rumbling controller, nothing to do");
}

void Vibration::resetForTests() {
  requests_ = 0;
  lastMs_ = 0;
}

void Vibration::shutdown() {
  Devices& d = devices();
  // Devices close before their subsystems quit. The emptied record makes a second call harmless
  // and lets a later request start afresh.
  for (SDL_Haptic* h : d.haptics) SDL_HapticClose(h);
  for (SDL_GameController* c : d.controllers) SDL_GameControllerClose(c);
  if (d.hapticInit) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  if (d.controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  d = Devices{};
}

}  // namespace tb
