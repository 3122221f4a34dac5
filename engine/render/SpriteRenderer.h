#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

// Draws one procedural sprite (box, roundedBar, circle, ring, softDot, gradient, ...) the
// size of its object's scale, tinted by `color`, ordered by sorting layer then order.
class SpriteRenderer : public Behaviour {
 public:
  std::string sprite = "box";
  Color color = Color::white();
  std::string sortingLayer = "Default";
  int orderInLayer = 0;
  bool flipX = false;
  bool flipY = false;
};

}  // namespace tb
