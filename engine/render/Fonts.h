#pragma once
#include <cstdint>

#include "engine/render/Painter.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tb {

// The two DejaVu faces, opened with SDL2_ttf at a few pixel sizes ("buckets"); text of
// any size uses the nearest bucket at or above it, scaled. Renderer-independent, so text
// can be measured without a window. A missing font file is logged once and its text is
// drawn as nothing.
class Fonts {
 public:
  struct GlyphMetrics {
    float advance = 0;  // pixels at the bucket size
    bool present = false;
  };
  // The bucket used for text of `pixelSize`.
  static int bucketFor(float pixelSize);
  // Null when the face cannot be opened.
  static TTF_Font* font(FontFace face, int bucket);
  static float lineHeight(FontFace face, int bucket);
  static GlyphMetrics glyph(FontFace face, int bucket, char32_t codepoint);
  static float kerning(FontFace face, int bucket, char32_t previous, char32_t codepoint);
  // The glyph in white on a new surface the caller frees, and its ink's left edge from the
  // pen in `minX`; null when the face or glyph is missing.
  static SDL_Surface* renderGlyph(FontFace face, int bucket, char32_t codepoint, int& minX);
  // Decodes one UTF-8 code point at text[i] and advances i; malformed bytes read as U+FFFD.
  static char32_t nextCodepoint(std::string_view text, size_t& i);
};

}  // namespace tb
