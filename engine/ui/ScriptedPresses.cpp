/*
 * Keeps a queue of timed button presses and plays those that are due at each input poll.
 * pollInput() takes them from the front, target() turns the path into a screen point and checks
 * that the button would receive it, and a pointer down and up are then sent there. Paths are
 * looked up only when a press falls due, so a button may appear after its press was queued.
 */
#include "engine/ui/ScriptedPresses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace tb {

bool ScriptedPresses::parse(std::string_view press, std::string& path, double& seconds, std::string& error) {
  // The last @ separates the two parts, so a path may itself contain one.
  const size_t at = press.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == press.size()) {
    error = "expected PATH@SECONDS, for example /Canvas/GUIStart/Play@1.5";
    return false;
  }
  const std::string number(press.substr(at + 1));
  char* end = nullptr;
  seconds = std::strtod(number.c_str(), &end);
  // strtod stops at the first character it can't use, so "1.5s" is refused because end falls
  // short. It also accepts "inf" and "nan", which isfinite() turns away.
  if (end != number.c_str() + number.size() || !std::isfinite(seconds) || seconds < 0) {
    error = "\"" + number + "\" is not a number of seconds (expected PATH@SECONDS, for example /Canvas/GUIStart/Play@1.5)";
    return false;
  }
  path = std::string(press.substr(0, at));
  return true;
}

bool ScriptedPresses::add(std::string_view press, std::string& error) {
  std::string path;
  double seconds = 0;
  if (!parse(press, path, seconds, error)) return false;
  add(std::move(path), seconds);
  return true;
}

void ScriptedPresses::add(std::string path, double seconds) {
  Press p{std::move(path), seconds};
  // upper_bound places a press after those with the same time, so equal times play in the order
  // they were added.
  auto pos = std::upper_bound(presses_.begin(), presses_.end(), p.seconds,
                              [](double s, const Press& q) { return s < q.seconds; });
  presses_.insert(pos, std::move(p));
}

bool ScriptedPresses::target(Runtime& runtime, const std::string& path, Vec2& centre, std::string& why) {
  EventSystem* events = EventSystem::of(runtime);
  SceneObject* o = runtime.find(path);
  Selectable* s = o ? o->getComponent<Selectable>() : nullptr;
  if (!s || !events) {
    why = o ? "the object has no button" : "no active object at that path";
    return false;
  }
  if (!s->isInteractable()) {
    why = "the button does not take presses now";
    return false;
  }
  // Brings the rectangles up to date first; otherwise the centre could come from an old layout.
  events->layout();
  RectTransform& r = s->rectTransform();
  centre = r.transform().transformPoint(r.rect().center());
  Graphic* top = events->raycast(centre);
  // The topmost graphic may sit on a child, such as a label, provided the Selectable found upwards
  // from it is this button.
  if (!top || (&top->object() != o && top->object().getComponentInParent<Selectable>() != s)) {
    why = "the button is covered" + (top ? " by \"" + top->object().path() + "\"" : std::string());
    return false;
  }
  return true;
}

void ScriptedPresses::pollInput() {
  if (Input::playback()) return;  // a replay's own presses play now; these wait for its end
  // The small tolerance lets a press through when rounding leaves the clock a hair short of its
  // time.
  while (!presses_.empty() && presses_.front().seconds <= Time::realtime + 1e-9) {
    // Copied and removed before it is tried, so a press that fails isn't repeated and p stays
    // valid if the click leads to changes in the queue.
    const Press p = presses_.front();
    presses_.erase(presses_.begin());
    const std::string what = "press of \"" + p.path + "\" at " + std::to_string(p.seconds) + " s: ";
    Vec2 centre;
    std::string why;
    if (!target(runtime_, p.path, centre, why)) {
      Log::warning(what + why);
      continue;
    }
    Log::info("scripted " + what.substr(0, what.size() - 2));
    // Needs no null check, since target() fails when there is no event system.
    EventSystem* events = EventSystem::of(runtime_);
    events->pointerDown(EventSystem::kMouse, centre);
    events->pointerUp(EventSystem::kMouse, centre);
  }
}

}  // namespace tb
