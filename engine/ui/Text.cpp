/*
 * Registers the label's fields and the names of its anchors for content, and turns carriage
 * returns into plain line feeds.
 */
#include "engine/ui/Text.h"

#include "engine/content/Registry.h"

using tb::Text;
using tb::TextAnchor;

TB_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

TB_COMPONENT(Text) {
  type.field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("lineSpacing", &Text::lineSpacing)
      .field("raycastTarget", &Text::raycastTarget);
}

namespace tb {

std::string Text::displayText(std::string_view text) {
  std::string out;
  // Each step writes one character for one or two read, so the result never outgrows this.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the "\n" of a pair, so "a\r\nb" gives one break, while "a\r\rb" gives two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tb
