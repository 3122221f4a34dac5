/*
 * Moves the content's anchored position with the pointer and lets it glide on afterwards. The
 * calls come as beginDrag(), drag() for each move, then endDrag(); drag() leaves behind the
 * velocity that lateUpdate() uses once the drag has ended. Both of them finish by calling clamp(),
 * which pushes the content back if it has left the view. Pointer positions are converted to the
 * space of the content's parent, the one anchored positions are measured in.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using tb::ScrollMovement;
using tb::ScrollRect;

TB_ENUM_NAMES(ScrollMovement, "Unrestricted", "Clamped");

TB_COMPONENT(ScrollRect) {
  type.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("inertia", &ScrollRect::inertia)
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .field("clipContent", &ScrollRect::clipContent)
      .custom("onBeginDrag", [](ScrollRect& s, const tb::Json& j, tb::BindContext& ctx) { return readUIEvent(j, s.onBeginDrag, ctx); })
      .custom("onEndDrag", [](ScrollRect& s, const tb::Json& j, tb::BindContext& ctx) { return readUIEvent(j, s.onEndDrag, ctx); });
}

namespace tb {

// Adds a RectTransform when the object has none, so the reference returned is valid; awake() calls
// this to have it in place early.
RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return *v;
  RectTransform* r = object().getComponent<RectTransform>();
  if (!r) r = object().addComponent<RectTransform>();
  return *r;
}

void ScrollRect::awake() { viewRect(); }

Vec2 ScrollRect::toContentParent(Vec2 world) const {
  RectTransform* c = content.get();
  Transform* parent = c ? c->transform().parent() : nullptr;
  return parent ? parent->inverseTransformPoint(world) : world;
}

void ScrollRect::beginDrag(Vec2 world) {
  dragging_ = true;
  // Stops a glide still under way when the content is caught again.
  velocity_ = {};
  lastLocal_ = toContentParent(world);
  onBeginDrag.invoke();
}

void ScrollRect::drag(Vec2 world) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  Vec2 local = toContentParent(world);
  Vec2 d = local - lastLocal_;
  // Stored before the axes are masked, so movement along a locked axis isn't carried into the next
  // step.
  lastLocal_ = local;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  c->setAnchoredPosition(c->anchoredPosition() + d);
  clamp();
  // Falls back to a 60th of a second when the frame time is zero, which would otherwise divide by
  // zero. A move of 5 units in that time gives 300 units per second.
  float dt = Time::unscaledDelta > 0 ? Time::unscaledDelta : 1.f / 60;
  velocity_ = d / dt;
}

void ScrollRect::endDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (!inertia) velocity_ = {};
  onEndDrag.invoke();
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  // Below one unit per second the glide counts as finished.
  if (dragging_ || !c || !inertia || velocity_.lengthSquared() < 1.f) return;
  float dt = Time::unscaledDelta;
  c->setAnchoredPosition(c->anchoredPosition() + velocity_ * dt);
  // Raising the rate to the frame time makes the slowing independent of the frame rate: at 0.135,
  // half a second leaves 0.367 of the speed, and two halves leave 0.135 again.
  velocity_ *= std::pow(decelerationRate, dt);
  clamp();
}

// Keeps the content covering the viewport: it cannot be pulled past its own edges.
void ScrollRect::clamp() {
  RectTransform* c = content.get();
  if (movementType != ScrollMovement::Clamped || !c) return;
  Transform* parent = c->transform().parent();
  if (!parent) return;
  // The box around all four corners in the parent's space, so view and content can be compared
  // even when scaled or rotated differently.
  auto bounds = [parent](const RectTransform& r) {
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 w : r.worldCorners()) {
      Vec2 p = parent->inverseTransformPoint(w);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return std::pair{lo, hi};
  };
  auto [vlo, vhi] = bounds(viewRect());
  auto [clo, chi] = bounds(*c);
  Vec2 shift{};
  // Each axis is settled alone. With a view from 0 to 100, content from 10 to 300 shows a gap at
  // the start and shifts by -10; content from -250 to 50 shows one at the end and shifts by 50.
  for (int axis = 0; axis < 2; ++axis) {
    float vl = axis ? vlo.y : vlo.x, vh = axis ? vhi.y : vhi.x, cl = axis ? clo.y : clo.x, ch = axis ? chi.y : chi.x;
    float s = 0;
    if (ch - cl <= vh - vl) s = (axis ? 0.f : vl - cl);  // smaller than the view: pin to its start
    else if (cl > vl) s = vl - cl;
    else if (ch < vh) s = vh - ch;
    // y grows upwards, so lining up the high edges puts short content at the top; the 0 chosen for
    // this axis above is replaced here.
    if (axis && ch - cl <= vh - vl) s = vh - ch;  // vertical lists start at the top
    (axis ? shift.y : shift.x) = s;
  }
  if (shift.x != 0 || shift.y != 0) c->setAnchoredPosition(c->anchoredPosition() + shift);
}

}  // namespace tb
