/*
 * Slides a panel sideways so that one button comes to rest at the centre. start measures the gap
 * between the first two buttons; each frame update finds the button nearest the centre marker,
 * lets a focused button in the panel override it, and eases the panel toward that index times the
 * gap. A gap of zero, as after a failed start, keeps update from doing anything.
 */
#include "game/ui/ScrollRectSnap_CS.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

using namespace tb;

// Laid out first: a list shown in this frame has not been placed by the UI yet.
static Vec2 worldPoint(const Component& c) {
  if (auto* r = c.object().getComponent<RectTransform>()) r->sync();
  Vec3 p = c.transform().position();
  return {p.x, p.y};
}

void ScrollRectSnap_CS::start() {
  distance.assign(bttn.size(), 0.0f);
  if (!panel || bttn.size() < 2 || !bttn[0] || !bttn[1]) {
    Log::warning("ScrollRectSnap_CS on \"" + object().path() + "\" needs its panel and two buttons; it stays put");
    return;
  }
  // Measured in the panel, so a button may sit inside a card of the list rather than on it.
  auto x = [this](const Ref<Button>& b) { return panel->transform().inverseTransformPoint(worldPoint(*b)).x; };
  // One gap serves the whole list, so the buttons must be evenly spaced, with the first centred
  // when the panel's x is 0. The fraction is cut off: 250.8 becomes 250.
  bttnDistance = static_cast<int>(std::fabs(x(bttn[1]) - x(bttn[0])));
  Log::info("bttnDistance " + std::to_string(bttnDistance));
}

void ScrollRectSnap_CS::update() {
  if (!panel || !center || bttnDistance == 0) return;
  float cx = worldPoint(*center).x;
  // A missing button counts as infinitely far, so it keeps its index but loses to a present one.
  for (size_t i = 0; i < bttn.size(); ++i) distance[i] = bttn[i] ? std::fabs(cx - worldPoint(*bttn[i]).x) * 100 : INFINITY;
  float m = *std::min_element(distance.begin(), distance.end());
  // On a tie the last button wins.
  for (size_t i = 0; i < distance.size(); ++i)
    if (distance[i] == m) minButtonNum = static_cast<int>(i);
  if (dragging) return;
  int focused = focusedButton();
  // With a gap of 300 and button 2 chosen, the panel heads for x = -600.
  LerpToBttn(-(focused >= 0 ? focused : minButtonNum) * bttnDistance);
}

int ScrollRectSnap_CS::focusedButton() const {
  EventSystem* events = EventSystem::of(object().runtime());
  Selectable* s = events && events->focusShown() ? events->selected() : nullptr;
  // -1 leaves the choice to the button nearest the centre.
  if (!s || !s->transform().isChildOf(&panel->transform())) return -1;
  float fx = worldPoint(*s).x;
  int best = -1;
  float bestGap = INFINITY;
  for (size_t i = 0; i < bttn.size(); ++i)
    if (float gap = bttn[i] ? std::fabs(worldPoint(*bttn[i]).x - fx) : INFINITY; gap < bestGap) {
      best = static_cast<int>(i);
      bestGap = gap;
    }
  return best;
}

void ScrollRectSnap_CS::LerpToBttn(int position) {
  if (!panel) return;
  Vec2 p = panel->anchoredPosition();
  // A frame of 0.02 s covers a fifth of the way; the clamp stops a frame longer than 0.1 s from
  // overshooting.
  float t = std::clamp(Time::delta * 10, 0.0f, 1.0f);
  panel->setAnchoredPosition({p.x + (static_cast<float>(position) - p.x) * t, p.y});
}

TB_COMPONENT(ScrollRectSnap_CS) {
  type.field("panel", &ScrollRectSnap_CS::panel)
      .field("bttn", &ScrollRectSnap_CS::bttn)
      .field("center", &ScrollRectSnap_CS::center)
      .method("StartDrag", &ScrollRectSnap_CS::StartDrag)
      .method("EndDrag", &ScrollRectSnap_CS::EndDrag);
}
