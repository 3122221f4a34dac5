/*
 * Draws four lines around the focused widget while the focus mark is on, as a drawer added to the
 * render system.
 */
#include "engine/ui/FocusMark.h"

#include <climits>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITree.h"

namespace tb {

void FocusMark::draw(Painter& p, const EventSystem& events) {
  Selectable* s = events.focusShown() ? events.selected() : nullptr;
  if (!s || !s->isInteractable()) return;
  const Rect b = UITree::worldBounds(s->rectTransform());
  const float unit = std::min(p.width(), p.height()) / 1080.f;
  const float gap = 10 * unit, width = 8 * unit;
  const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(Time::realtime) * 6.0f);
  const Color color{1.0f, 0.86f, 0.3f, pulse};
  // One below INT_MAX, the order the notice uses, so the notice stays on top.
  const DrawOrder top = DrawOrder::screen(INT_MAX - 1, "UI");
  // Half a line width lengthens the horizontal lines at both ends, which fills the corners.
  const float x0 = b.x - gap, y0 = b.y - gap, x1 = b.x + b.width + gap, y1 = b.y + b.height + gap, h = width / 2;
  p.line({x0 - h, y0}, {x1 + h, y0}, width, color, top);
  p.line({x0 - h, y1}, {x1 + h, y1}, width, color, top);
  p.line({x0, y0}, {x0, y1}, width, color, top);
  p.line({x1, y0}, {x1, y1}, width, color, top);
}

int FocusMark::attach(RenderSystem& renderSystem, const EventSystem& events) {
  return renderSystem.addDrawer([&events](Painter& p) { draw(p, events); });
}

}  // namespace tb
