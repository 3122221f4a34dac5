#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace tb {

struct DebugLine {
  Vec2 from, to;  // world metres
  Color color;
};

struct DebugCircle {
  Vec2 center;  // world metres
  float radius = 0;
  float angleDegrees = 0;  // a spoke from the centre shows the rotation
  Color color;
};

// Outlines of colliders and joints for the renderer to draw over the scene.
struct DebugDrawing {
  std::vector<DebugLine> lines;
  std::vector<DebugCircle> circles;
  void clear() {
    lines.clear();
    circles.clear();
  }
};

}  // namespace tb
