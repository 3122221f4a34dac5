#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace tb {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label (UTF-8) laid out inside its rectangle. "\r\n", "\r" and "\n" all break lines.
class Text : public Graphic {
 public:
  std::string text;
  std::string font = "DejaVuSans-Bold";  // a font the renderer knows by name
  int fontSize = 36;                     // line height in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines at the rectangle's width; off, lines run past it
  float lineSpacing = 1.0f;

  Text() { raycastTarget = false; }  // labels do not catch presses unless asked to

  // The text with every "\r\n" and lone "\r" made a "\n", as the renderer breaks lines.
  static std::string displayText(std::string_view text);
};

}  // namespace tb
