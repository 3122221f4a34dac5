#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace tb {

// A picture filling its rectangle: one of the render layer's procedural sprites, tinted by
// the colour (alpha included), or the sprite "roundedPanel", a panel with corners of
// cornerRadius canvas units that keep their shape however the panel is stretched.
class Image : public Graphic {
 public:
  std::string sprite = "box";
  float cornerRadius = 24;
  bool preserveAspect = false;  // fit the sprite's own shape inside the rectangle
};

}  // namespace tb
