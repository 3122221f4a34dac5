/*
 * Holds the input state of the process in one static record and answers queries from it. Input
 * sources write their vectors per player, and steering picks one of them on each read, so nothing
 * is blended. Application events update the flags first, then reach the app listeners, then the
 * scene objects. While playback is on, steering ignores every other source but leaves the stored
 * values in place.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "engine/core/ProcessRecords.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace tb {
namespace {

// The order carries meaning: index / 2 selects the player and index % 2 the component, so
// "Vertical2" at 3 is player two's y.
constexpr std::array<std::string_view, 4> kAxes = {"Horizontal", "Vertical", "Horizontal2", "Vertical2"};

struct PlayerState {
  std::array<Vec2, 3> sources{};  // indexed by Input::Source
  Vec2 manual;
  Vec2 autopilot;
  Vec2 playback;
  bool autopilotOn = false;
};

struct State {
  std::array<PlayerState, 2> players{};
  std::vector<Pointer> pointers;
  std::vector<std::pair<int, Input::EventListener>> eventListeners;
  std::vector<std::pair<int, Input::AppListener>> appListeners;
  // One counter serves both listener lists, so an id is never shared between them.
  int nextListener = 1;
  bool focus = true;
  bool background = false;
  bool quit = false;
  bool playback = false;
};

// Built on first use, so calls made during static initialisation find it ready.
State& state() {
  static State s;
  return s;
}

int indexOf(std::string_view name) {
  for (size_t i = 0; i < kAxes.size(); ++i)
    if (kAxes[i] == name) return static_cast<int>(i);
  return -1;
}

// Shortens without turning: (3, 4) becomes (0.6, 0.8). A NaN or infinite vector becomes zero,
// because it would upset the length comparison in steering.
Vec2 clampLength(Vec2 v) {
  if (!isFinite(v)) return {};
  float l = v.length();
  return l > 1.0f ? v / l : v;
}

// Null for any number but 1 and 2; callers turn that into a no-op or a zero result.
PlayerState* player(int p) { return p == 1 || p == 2 ? &state().players[static_cast<size_t>(p - 1)] : nullptr; }

void sendToAll(SceneObject* o, std::string_view method) {
  o->sendMessage(method);
  for (Transform* c : o->transform().children()) sendToAll(&c->object(), method);
}

}  // namespace

float Input::axis(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) return 0.0f;
  Vec2 s = steering(i / 2 + 1);
  // Still needed here, because playback values are stored unclamped.
  return std::clamp(i % 2 == 0 ? s.x : s.y, -1.0f, 1.0f);
}

// The longest vector wins whole. On a tie the earlier candidate stays, in the order manual,
// keyboard, gamepad, touch, autopilot. Keyboard (1, 0) beats a stick at (0.6, 0.6), whose squared
// length is 0.72.
Vec2 Input::steering(int p) {
  PlayerState* ps = player(p);
  if (!ps) return {};
  if (state().playback) return ps->playback;
  Vec2 best = ps->manual;
  auto consider = [&best](Vec2 v) {
    if (v.lengthSquared() > best.lengthSquared()) best = v;
  };
  for (Vec2 v : ps->sources) consider(v);
  if (ps->autopilotOn) consider(ps->autopilot);
  return best;
}

// Clamps each component by itself, so both axes at 1 give a manual vector longer than 1, which
// outranks any normalised source. A non-finite value counts as 0.
void Input::setAxis(std::string_view name, float value) {
  int i = indexOf(name);
  if (i < 0) return;
  PlayerState& ps = state().players[static_cast<size_t>(i / 2)];
  float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  (i % 2 == 0 ? ps.manual.x : ps.manual.y) = v;
}

void Input::setAutopilot(int p, Vec2 direction) {
  if (PlayerState* ps = player(p)) {
    ps->autopilot = clampLength(direction);
    // A separate flag, so hasAutopilot can tell a zero direction from no autopilot.
    ps->autopilotOn = true;
  }
}

void Input::clearAutopilot(int p) {
  if (PlayerState* ps = player(p)) {
    ps->autopilot = {};
    ps->autopilotOn = false;
  }
}

bool Input::hasAutopilot(int p) {
  PlayerState* ps = player(p);
  return ps && ps->autopilotOn;
}

void Input::setSource(Source source, int p, Vec2 value) {
  if (PlayerState* ps = player(p)) ps->sources[static_cast<size_t>(source)] = clampLength(value);
}

Vec2 Input::source(Source source, int p) {
  PlayerState* ps = player(p);
  return ps ? ps->sources[static_cast<size_t>(source)] : Vec2{};
}

const std::vector<Pointer>& Input::pointers() { return state().pointers; }
std::vector<Pointer>& Input::mutablePointers() { return state().pointers; }

// A finger wins even when the mouse was pressed earlier. The result points into the pointer list,
// so do not keep it past a change to that list.
const Pointer* Input::primaryPointer() {
  const auto& ps = state().pointers;
  for (const Pointer& p : ps)
    if (p.id != Pointer::kMouseId) return &p;
  return ps.empty() ? nullptr : &ps.front();
}

int Input::addEventListener(EventListener listener) {
  int id = state().nextListener++;
  state().eventListeners.emplace_back(id, std::move(listener));
  return id;
}

void Input::removeEventListener(int id) {
  [[maybe_unused]] const size_t removed = std::erase_if(state().eventListeners, [id](auto& e) { return e.first == id; });
  assert(removed == 1 && "removing an event listener that is not there");
}

void Input::dispatch(const SDL_Event& event) {
  // A copy, so a listener may add or remove listeners.
  auto listeners = state().eventListeners;
  // A listener added during this loop first hears the next event; one removed during it still gets
  // this one.
  for (auto& [id, fn] : listeners) fn(event);
}

// Mouse positions are in points and get scaled; finger positions run 0..1 and are multiplied by
// the screen size. Both flip y: at height 1000 and 2 pixels per point, mouse y 100 becomes 800.
Vec2 Input::eventPosition(const SDL_Event& e) {
  const float h = static_cast<float>(Screen::height());
  const float ppp = Screen::pixelsPerPoint();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return {e.button.x * ppp, h - e.button.y * ppp};
    case SDL_MOUSEMOTION:
      return {e.motion.x * ppp, h - e.motion.y * ppp};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return {e.tfinger.x * static_cast<float>(Screen::width()), (1.0f - e.tfinger.y) * h};
    default:
      return {};
  }
}

int Input::addAppListener(AppListener listener) {
  int id = state().nextListener++;
  state().appListeners.emplace_back(id, std::move(listener));
  return id;
}

void Input::removeAppListener(int id) {
  [[maybe_unused]] const size_t removed = std::erase_if(state().appListeners, [id](auto& e) { return e.first == id; });
  assert(removed == 1 && "removing an application listener that is not there");
}

// Does not check whether the flag already had this value, so callers that want one notice per
// change test it first. QuitRequested sends no message to objects.
void Input::raise(AppEvent event) {
  State& s = state();
  const char* message = nullptr;
  switch (event) {
    case AppEvent::FocusLost:
      s.focus = false;
      message = "applicationPaused";
      break;
    case AppEvent::FocusGained:
      s.focus = true;
      message = "applicationResumed";
      break;
    case AppEvent::EnteredBackground:
      s.background = true;
      message = "applicationPaused";
      break;
    case AppEvent::EnteredForeground:
      s.background = false;
      message = "applicationResumed";
      break;
    case AppEvent::QuitRequested:
      s.quit = true;
      break;
  }
  auto listeners = s.appListeners;
  for (auto& [id, fn] : listeners) fn(event);
  if (message)
    if (Runtime* rt = Runtime::current()) {
      // Iterates over a copy, since a handler may add or destroy roots; those destroyed along the
      // way are skipped.
      std::vector<SceneObject*> roots = rt->roots();
      for (SceneObject* r : roots)
        if (!r->destroyed()) sendToAll(r, message);
    }
}

void Input::setPlayback(bool on) { state().playback = on; }
bool Input::playback() { return state().playback; }

void Input::setPlaybackSteering(int p, Vec2 value) {
  if (PlayerState* ps = player(p)) ps->playback = value;
}

// Sets the flags silently: no listener or object is told, unlike raise.
void Input::setAppState(bool focus, bool background) {
  state().focus = focus;
  state().background = background;
}

bool Input::hasFocus() { return state().focus; }
bool Input::inBackground() { return state().background; }
bool Input::quitRequested() { return state().quit; }

// Leaves nextListener running, so an id from before the reset cannot match a listener added later.
void Input::resetForTests() {
  State& s = state();
  s.players = {};
  s.pointers.clear();
  s.eventListeners.clear();
  s.appListeners.clear();
  s.focus = true;
  s.background = false;
  s.quit = false;
  s.playback = false;
}

TB_PROCESS_RECORD(Input);

}  // namespace tb
