#pragma once
#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

// An axis-aligned rectangle: x, y is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// The rectangle of a user-interface object inside its parent's rectangle, in canvas units.
// The anchors mark two points of the parent rectangle (0..1 on each axis); equal anchors pin
// a point, apart ones stretch. The size is the anchors' span plus sizeDelta. The pivot (0..1
// inside this rectangle) is where the object's Transform sits, anchoredPosition away from
// the anchor point. The Transform stays the truth for position (so moves and tweens of the
// local position work as for any object); this component keeps the anchored position steady
// when the parent resizes, the anchors move or the pivot changes.
//
// Before its first layout an object's local position is read as its anchored position.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // Width and height in canvas units (the local units of this object's Transform).
  Vec2 size() const;
  // Sets sizeDelta so that the size becomes `size` with the current anchors.
  void setSize(Vec2 size);
  // In local units, relative to the pivot.
  Rect rect() const;
  // Lower-left, upper-left, upper-right, lower-right, in world units (screen pixels under an overlay canvas).
  std::array<Vec2, 4> worldCorners() const;
  // Whether a world point lies inside the rectangle (rotation and scale included).
  bool containsWorldPoint(Vec2 world) const;
  // The parent's rectangle, if the parent has one.
  RectTransform* parentRect() const;

  // Re-anchors after a change of the parent's size or of the anchors or pivot (done by the UI each frame).
  void sync() const;
  // sync() when the parent's rectangle is current already (a layout going parents first).
  // When neither this rectangle's fields nor the parent's size and pivot changed since the
  // last sync, nothing can have moved, and it returns after comparing them.
  void syncUnder(const RectTransform* parent) const;

 private:
  // What the anchor point and the size follow; a sync with equal inputs changes nothing.
  struct Inputs {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, parentSize, parentPivot;
    bool operator==(const Inputs&) const = default;
  };
  Rect syncedRect() const;  // rect() right after a sync, from the size it found
  mutable bool laidOut_ = false;
  mutable Vec2 reference_{};  // the anchor point, relative to the parent's pivot
  mutable Vec2 size_{};
  mutable Inputs synced_{};
  mutable const RectTransform* referenceParent_ = nullptr;
  mutable std::optional<Vec2> pendingAnchored_;
};

}  // namespace tb
