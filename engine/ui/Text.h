#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace tb {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label (UTF-8) laid out inside its rectangle. "\r\n", "\r" and "\n" all break lines.
class Text : public Graphic {
 public:
  using Measure = std::function<float(std::string_view)>;

  std::string text;
  std::string font = "DejaVuSans-Bold";  // a font the renderer knows by name
  int fontSize = 36;                     // line height in canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // break lines at the rectangle's width; off, lines run past it
  float lineSpacing = 1.0f;

  Text() { raycastTarget = false; }  // labels do not catch presses unless asked to

  // The lines to draw: paragraphs split at line breaks and, with wrap, at the spaces that
  // keep each line within `width` by `measure` (a word wider than that is cut between letters).
  static std::vector<std::string> lines(std::string_view text, float width, bool wrap, const Measure& measure);
};

}  // namespace tb
