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
namespace {

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Cuts `word` into pieces no wider than `width`, at least one letter each.
void cutWord(std::string word, float width, const Text::Measure& measure, std::vector<std::string>& out,
             std::string& rest) {
  while (measure(word) > width) {
    size_t fit = 0, at = 0;
    while (at < word.size()) {
      size_t next = std::min(word.size(), at + sequenceLength(static_cast<unsigned char>(word[at])));
      if (fit > 0 && measure(std::string_view(word).substr(0, next)) > width) break;
      fit = at = next;
    }
    if (fit >= word.size()) break;
    out.push_back(word.substr(0, fit));
    word = word.substr(fit);
  }
  rest = std::move(word);
}

}  // namespace

std::vector<std::string> Text::lines(std::string_view text, float width, bool wrap, const Measure& measure) {
  std::vector<std::string> paragraphs(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      paragraphs.emplace_back();
    } else {
      paragraphs.back() += c;
    }
  }
  if (!wrap || !(width > 0)) return paragraphs;
  std::vector<std::string> out;
  for (const std::string& p : paragraphs) {
    std::string line;
    bool started = false;
    size_t start = 0;
    while (start <= p.size()) {
      size_t end = p.find(' ', start);
      if (end == std::string::npos) end = p.size();
      std::string word = p.substr(start, end - start);
      std::string candidate = started ? line + " " + word : word;
      if (!started || measure(candidate) <= width) {
        line = std::move(candidate);
      } else {
        out.push_back(line);
        line = word;
      }
      started = true;
      if (measure(line) > width) cutWord(line, width, measure, out, line);
      start = end + 1;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace tb
