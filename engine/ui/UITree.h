#pragma once
#include <functional>

#include "engine/ui/RectTransform.h"

namespace tb {

class Canvas;
class Graphic;

// What part of the screen a graphic may show in: everything, or a rectangle (world units).
struct UIClip {
  bool active = false;
  Rect rect;
  bool allows(Vec2 world) const { return !active || rect.contains(world); }
};

// The walk shared by drawing and pointer hits: the graphics of one canvas in drawing order
// (parents before children, siblings in order), skipping inactive objects, disabled graphics
// and nested canvases that draw on their own, each with the clip of the scroll views above it.
struct UITree {
  using Visit = std::function<void(Graphic&, const UIClip&)>;
  static void walk(const Canvas& canvas, const Visit& visit);
  // The axis-aligned world bounds of a rectangle.
  static Rect worldBounds(const RectTransform& r);
};

}  // namespace tb
