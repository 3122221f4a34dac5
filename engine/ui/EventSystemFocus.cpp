// The event system's focus keys: steps in reading order, the gamepad stick, and a focus that
// follows the panel in view.
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/input/TouchJoystick.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace tb {
namespace {

Vec2 centre(const Selectable& s) {
  RectTransform& r = s.rectTransform();
  return r.transform().transformPoint(r.rect().center());
}

// Top row first (rows a few pixels apart count as one), then left to right.
bool readsBefore(const Selectable* a, const Selectable* b) {
  const Vec2 pa = centre(*a), pb = centre(*b);
  if (std::fabs(pa.y - pb.y) > 4) return pa.y > pb.y;
  return pa.x < pb.x;
}

}  // namespace

std::vector<Selectable*> EventSystem::reachableSelectables(const Selectable* except) const {
  std::vector<Selectable*> out;
  for (Selectable* s : Selectable::all(runtime_))
    if (s != except && reachable(*s)) out.push_back(s);
  std::sort(out.begin(), out.end(), readsBefore);
  return out;
}

void EventSystem::cycle(bool forward) {
  Selectable* cur = selected_.get();  // before the layout, which may place a focus in view
  layout();
  std::vector<Selectable*> order = reachableSelectables(nullptr);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), cur);
  if (at == order.end()) return setSelected(forward ? order.front() : order.back());
  const size_t i = static_cast<size_t>(at - order.begin());
  setSelected(order[forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size()]);
}

// The stick moves the focus once each time it is pushed past half way, like a d-pad press.
void EventSystem::stickMoved(int axis, float value) {
  constexpr float kPush = 0.5f, kRelease = 0.3f;
  float& held = axis == 0 ? stick_.x : stick_.y;
  if (std::fabs(value) < kRelease) {
    held = 0;
    return;
  }
  if (std::fabs(value) < kPush || held != 0) return;
  held = value > 0 ? 1.f : -1.f;
  // The pad's y axis points down.
  keyPressed(axis == 0 ? (value > 0 ? Key::Right : Key::Left) : (value > 0 ? Key::Down : Key::Up));
}

void EventSystem::keepFocusInView() {
  Selectable* cur = selected_.get();
  if (cur && reachable(*cur)) return;
  if (runtime_.findOfType<TouchJoystick>()) {  // a fight took the screen over: no mark until a key asks
    keysInUse_ = false;
    return;
  }
  focusFirstInView();
}

void EventSystem::focusFirstInView() {
  std::vector<Selectable*> order = reachableSelectables(nullptr);
  if (!order.empty()) setSelected(order.front());  // nothing reachable (a fade covers all): keep it for later
}

}  // namespace tb
