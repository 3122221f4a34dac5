/*
 * Walks a canvas's objects depth first and hands each live, enabled graphic to the visitor with
 * the rectangle it may show in. The clip is passed down by value, so a viewport narrows it for its
 * own subtree and leaves its siblings alone.
 */
#include "engine/ui/UITree.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tb {
namespace {

// Rectangles that do not meet give a size of 0, not a negative one: x spans 0 to 10 and 20 to 25
// give x 20 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void visitObject(const SceneObject& o, const Canvas& canvas, UIClip clip, const std::vector<const RectTransform*>& viewports,
                 const UITree::Visit& visit) {
  if (!o.activeInHierarchy()) return;
  // A nested canvas that draws on its own is left out with everything below it; the starting
  // canvas must not stop here.
  if (const Canvas* c = o.getComponent<Canvas>(); c && c != &canvas && &c->drawingCanvas() == c) return;
  if (const RectTransform* r = o.getComponent<RectTransform>();
      r && std::find(viewports.begin(), viewports.end(), r) != viewports.end()) {
    // Narrowed before the graphics are visited, so the viewport's own graphics are clipped too.
    Rect b = UITree::worldBounds(*r);
    clip.rect = clip.active ? intersect(clip.rect, b) : b;
    clip.active = true;
  }
  for (auto& comp : o.components())
    if (auto* g = componentCast<Graphic>(comp.get()); g && !g->destroyed() && g->isActiveAndEnabled()) visit(*g, clip);
  // By index, with no copy per object: a visit may still add children (a listener).
  const auto& children = o.transform().children();
  for (size_t i = 0; i < children.size(); ++i) visitObject(children[i]->object(), canvas, clip, viewports, visit);
}

}  // namespace

Rect UITree::worldBounds(const RectTransform& r) {
  auto c = r.worldCorners();
  // Starts from a real corner, as starting from zero would stretch the bounds to the origin.
  Vec2 lo = c[0], hi = c[0];
  for (Vec2 p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UITree::walk(const Canvas& canvas, const Visit& visit) {
  visitObject(canvas.object(), canvas, {}, canvas.clippingViewports(), visit);
}

}  // namespace tb
