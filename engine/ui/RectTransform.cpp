/*
 * Works out a rectangle's size and anchor point from its parent and moves the Transform to match.
 * syncUnder() does the work and caches the result; sync() first brings the parents up to date,
 * from the root down. The anchored position is not stored after the first layout: it is the
 * Transform's local position minus reference_, so reading or setting it syncs first. size() and
 * rect() instead compute from the current fields up the parent chain, without touching the cache.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using tb::RectTransform;

TB_COMPONENT(RectTransform) {
  // Both "sizeDelta" and "size" write sizeDelta, so "size" gives the actual size only while the
  // anchors are equal.
  type.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("size", &RectTransform::sizeDelta)
      .custom("anchoredPosition", [](RectTransform& r, const tb::Json& j, tb::BindContext& ctx) {
        tb::Vec2 v;
        std::string e = tb::FieldReader<tb::Vec2>::read(j, v, ctx);
        if (e.empty()) r.setAnchoredPosition(v);
        return e;
      });
}

namespace tb {

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = object().parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

// Without a parent rectangle the anchors span nothing and sizeDelta alone counts. With anchors 0
// and 1 in a parent 800 wide, a sizeDelta of -40 gives 760.
Vec2 RectTransform::size() const {
  const RectTransform* parent = parentRect();
  return Vec2::scale(anchorMax - anchorMin, parent ? parent->size() : Vec2{}) + sizeDelta;
}

void RectTransform::setSize(Vec2 s) {
  const RectTransform* parent = parentRect();
  Vec2 parentSize = parent ? parent->size() : Vec2{};
  sizeDelta = s - Vec2::scale(anchorMax - anchorMin, parentSize);
}

void RectTransform::sync() const {
  const RectTransform* parent = parentRect();
  if (parent) parent->sync();  // positions above must be current before this one is read
  syncUnder(parent);
}

void RectTransform::syncUnder(const RectTransform* parent) const {
  const Inputs in{anchorMin, anchorMax, pivot, sizeDelta, parent ? parent->size_ : Vec2{}, parent ? parent->pivot : Vec2{}};
  if (laidOut_ && parent == referenceParent_ && in == synced_) return;
  synced_ = in;
  size_ = Vec2::scale(anchorMax - anchorMin, in.parentSize) + sizeDelta;
  Vec2 ref{};
  if (parent) {
    // The pivot picks the point between the anchors. With both anchors at 1 in a parent 800 wide
    // whose pivot is 0.5, ref.x is 800 * 1 - 0.5 * 800 = 400, the parent's right edge seen from
    // its pivot.
    Vec2 anchor = anchorMin + Vec2::scale(anchorMax - anchorMin, pivot);
    ref = Vec2::scale(in.parentSize, anchor) - Vec2::scale(in.parentPivot, in.parentSize);
  }
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  if (!laidOut_) {
    // First layout: a position set beforehand wins over the Transform's own, and either is taken
    // as an offset from the anchor point.
    Vec2 anchored = pendingAnchored_ ? *pendingAnchored_ : lp.xy();
    pendingAnchored_.reset();
    laidOut_ = true;
    Vec3 next{ref.x + anchored.x, ref.y + anchored.y, lp.z};
    if (!(next == lp)) t.setLocalPosition(next);
  } else if (parent == referenceParent_ && !(ref == reference_)) {
    // Moves by the change of the anchor point alone, so an offset added by a tween or a direct
    // move survives the resize.
    t.setLocalPosition({lp.x + ref.x - reference_.x, lp.y + ref.y - reference_.y, lp.z});
  }
  // A new parent keeps the object where it was put; its anchored position is read anew.
  reference_ = ref;
  referenceParent_ = parent;
}

Vec2 RectTransform::anchoredPosition() const {
  if (!laidOut_ && pendingAnchored_) return *pendingAnchored_;
  sync();
  return transform().localPosition().xy() - reference_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  if (!laidOut_) {
    pendingAnchored_ = p;  // may be bound before the object is in the scene
    return;
  }
  sync();
  Vec3 lp = transform().localPosition();
  transform().setLocalPosition({reference_.x + p.x, reference_.y + p.y, lp.z});
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::syncedRect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }

std::array<Vec2, 4> RectTransform::worldCorners() const {
  sync();
  Rect r = syncedRect();
  const Transform& t = transform();
  return {t.transformPoint({r.x, r.y}), t.transformPoint({r.x, r.y + r.height}),
          t.transformPoint({r.x + r.width, r.y + r.height}), t.transformPoint({r.x + r.width, r.y})};
}

bool RectTransform::containsWorldPoint(Vec2 world) const {
  sync();
  Vec3 s = transform().lossyScale();
  // So small a scale has no usable inverse for the conversion below.
  if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;  // scaled to nothing
  return syncedRect().contains(transform().inverseTransformPoint(world));
}

}  // namespace tb
