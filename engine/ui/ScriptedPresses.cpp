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
  const size_t at = press.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == press.size()) {
    error = "expected PATH@SECONDS, for example /Canvas/GUIStart/Play@1.5";
    return false;
  }
  const std::string number(press.substr(at + 1));
  char* end = nullptr;
  seconds = std::strtod(number.c_str(), &end);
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
  auto pos = std::upper_bound(presses_.begin(), presses_.end(), p.seconds,
                              [](double s, const Press& q) { return s < q.seconds; });
  presses_.insert(pos, std::move(p));
}

void ScriptedPresses::pollInput() {
  if (Input::playback()) return;  // a replay's own presses play now; these wait for its end
  EventSystem* events = EventSystem::of(runtime_);
  while (!presses_.empty() && presses_.front().seconds <= Time::realtime + 1e-9) {
    const Press p = presses_.front();
    presses_.erase(presses_.begin());
    const std::string what = "press of \"" + p.path + "\" at " + std::to_string(p.seconds) + " s: ";
    SceneObject* o = runtime_.find(p.path);
    Selectable* s = o ? o->getComponent<Selectable>() : nullptr;
    if (!s || !events) {
      Log::warning(what + (o ? "the object has no button" : "no active object at that path"));
      continue;
    }
    if (!s->isInteractable()) {
      Log::warning(what + "the button does not take presses now");
      continue;
    }
    events->layout();
    RectTransform& r = s->rectTransform();
    const Vec2 centre = r.transform().transformPoint(r.rect().center());
    Graphic* top = events->raycast(centre);
    if (!top || (&top->object() != o && top->object().getComponentInParent<Selectable>() != s)) {
      Log::warning(what + "the button is covered" + (top ? " by \"" + top->object().path() + "\"" : ""));
      continue;
    }
    Log::info("scripted " + what.substr(0, what.size() - 2));
    events->pointerDown(EventSystem::kMouse, centre);
    events->pointerUp(EventSystem::kMouse, centre);
  }
}

}  // namespace tb
