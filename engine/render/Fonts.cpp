/*
 * Opens fonts on demand and answers questions about glyph size, kerning and images, caching what
 * it finds. font() is the gate: it starts SDL_ttf, reads the face's file once and opens it at the
 * bucket size. The other font queries go through it first, so a non-null font also means that the
 * cached function table is set. Failures are cached like successes, so a missing face doesn't cost
 * a new attempt for every glyph. The UTF-8 decoder stands apart and touches no shared state.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <array>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SharedLibrary.h"

namespace tb {
namespace {

// The SDL_ttf functions text needs. The browser build links SDL_ttf in; elsewhere it (and
// FreeType and HarfBuzz) loads with the first font, so runs that draw no text never load it.
struct Ttf {
  // The browser branch fills these by position, so their order must match the list there.
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_Quit) quit = nullptr;
  decltype(&TTF_OpenFontRW) openFont = nullptr;
  decltype(&TTF_CloseFont) closeFont = nullptr;
  decltype(&TTF_SetFontHinting) setHinting = nullptr;
  decltype(&TTF_FontLineSkip) lineSkip = nullptr;
  decltype(&TTF_GlyphIsProvided32) glyphProvided = nullptr;
  decltype(&TTF_GlyphMetrics32) glyphMetrics = nullptr;
  decltype(&TTF_GetFontKerningSizeGlyphs32) kerning = nullptr;
  decltype(&TTF_RenderGlyph32_Blended) renderGlyph = nullptr;
};

// Null, with the reason in `error`, when the library or one of its functions is missing.
const Ttf* ttf(std::string& error) {
  static std::string why;
  // The load runs once. Its result and the reason for a failure are kept, and later calls get the
  // same answer.
  static const Ttf* loaded = []() -> const Ttf* {
    static Ttf t;
#ifdef __EMSCRIPTEN__
    t = {&TTF_Init, &TTF_Quit, &TTF_OpenFontRW, &TTF_CloseFont, &TTF_SetFontHinting, &TTF_FontLineSkip,
         &TTF_GlyphIsProvided32, &TTF_GlyphMetrics32, &TTF_GetFontKerningSizeGlyphs32, &TTF_RenderGlyph32_Blended};
#else
    SharedLibrary lib =
        SharedLibrary::open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so", "libSDL2_ttf-2.0.0.dylib", "SDL2_ttf.dll"}, why);
    lib.load(t.init, "TTF_Init", why);
    lib.load(t.quit, "TTF_Quit", why);
    lib.load(t.openFont, "TTF_OpenFontRW", why);
    lib.load(t.closeFont, "TTF_CloseFont", why);
    lib.load(t.setHinting, "TTF_SetFontHinting", why);
    lib.load(t.lineSkip, "TTF_FontLineSkip", why);
    lib.load(t.glyphProvided, "TTF_GlyphIsProvided32", why);
    lib.load(t.glyphMetrics, "TTF_GlyphMetrics32", why);
    lib.load(t.kerning, "TTF_GetFontKerningSizeGlyphs32", why);
    lib.load(t.renderGlyph, "TTF_RenderGlyph32_Blended", why);
#endif
    // A failed open or function load leaves text in `why`, and one failure is enough to reject the
    // whole table.
    return why.empty() ? &t : nullptr;
  }();
  error = why;
  return loaded;
}

constexpr std::array<int, 14> kBuckets = {10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 64, 80, 96, 128};
constexpr const char* kFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

struct Cache {
  std::string files[2];  // each face's file, read once; every size of the face reads from it
  bool read[2] = {false, false};
  // Buckets stay below 1000, so keys can't collide: face value 1 at bucket 24 is 1024.
  std::map<int, TTF_Font*> fonts;  // face * 1000 + bucket
  std::map<uint64_t, Fonts::GlyphMetrics> glyphs;
  const Ttf* ttf = nullptr;  // set once SDL_ttf has started
  // Fonts must be closed before the library quits. The file buffers they read from are members, so
  // they outlive this body.
  ~Cache() {
    for (auto& [k, f] : fonts)
      if (f) ttf->closeFont(f);
    if (ttf) ttf->quit();
  }
};
Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

// Picks the first bucket that is large enough: 17 gives 20, and anything above 128 gives 128 and
// is scaled up. The small tolerance lets 16.005 use 16 instead of jumping to 20.
int Fonts::bucketFor(float pixelSize) {
  for (int b : kBuckets)
    if (static_cast<float>(b) >= pixelSize - 0.01f) return b;
  return kBuckets.back();
}

TTF_Font* Fonts::font(FontFace face, int bucket) {
  Cache& c = cache();
  int key = static_cast<int>(face) * 1000 + bucket;
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second;
  if (!c.ttf) {
    std::string error;
    const Ttf* t = ttf(error);
    if (!t || t->init() != 0) {
      Log::error("text: SDL_ttf could not start: " + (t ? std::string(TTF_GetError()) : error));
      // The null is stored for this face and bucket only. Another pair tries to start the library
      // again, because `c.ttf` is still unset.
      return c.fonts[key] = nullptr;
    }
    c.ttf = t;
  }
  const int fi = static_cast<int>(face);
  std::string& file = c.files[fi];
  if (!c.read[fi]) {
    // Set before the attempt, so a failed read is neither repeated nor logged again for other
    // sizes.
    c.read[fi] = true;
    // The build puts the fonts beside the executable; an app package keeps them in its assets.
    const std::string path = Files::baseFolder() + "fonts/" + kFiles[fi];
    std::string error;
    if (!Files::read(path, file, error)) {
      file.clear();
      Log::error("text: cannot read " + path + " (" + error + "); text in this face is not drawn");
    }
  }
  TTF_Font* f = nullptr;
  // The font reads from this memory for as long as it is open, so the cached string must not be
  // changed or freed. The 1 tells SDL_ttf to close the stream itself.
  if (!file.empty()) f = c.ttf->openFont(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, bucket);
  if (f) c.ttf->setHinting(f, TTF_HINTING_LIGHT);
  return c.fonts[key] = f;
}

float Fonts::lineHeight(FontFace face, int bucket) {
  TTF_Font* f = font(face, bucket);
  // Without a font the bucket size stands in, so layout still gets a usable height.
  return f ? static_cast<float>(cache().ttf->lineSkip(f)) : static_cast<float>(bucket);
}

Fonts::GlyphMetrics Fonts::glyph(FontFace face, int bucket, char32_t cp) {
  Cache& c = cache();
  // The code point fills the low 32 bits, the bucket starts at bit 32 and the face at bit 48.
  uint64_t key = (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(bucket) << 32) | cp;
  auto it = c.glyphs.find(key);
  if (it != c.glyphs.end()) return it->second;
  // A glyph the font lacks is cached with zero advance and `present` false.
  GlyphMetrics m;
  if (TTF_Font* f = font(face, bucket)) {
    int minx, maxx, miny, maxy, advance;
    if (c.ttf->glyphProvided(f, cp) && c.ttf->glyphMetrics(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
      m.advance = static_cast<float>(advance);
      m.present = true;
    }
  }
  return c.glyphs[key] = m;
}

float Fonts::kerning(FontFace face, int bucket, char32_t previous, char32_t cp) {
  TTF_Font* f = font(face, bucket);
  // A `previous` of 0 marks the start of a line, where there is no pair to kern.
  if (!f || !previous) return 0;
  return static_cast<float>(cache().ttf->kerning(f, previous, cp));
}

SDL_Surface* Fonts::renderGlyph(FontFace face, int bucket, char32_t cp, int& minX) {
  TTF_Font* f = font(face, bucket);
  int maxX, minY, maxY, advance;
  minX = 0;
  if (!f || cache().ttf->glyphMetrics(f, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
  return cache().ttf->renderGlyph(f, cp, SDL_Color{255, 255, 255, 255});
}

char32_t Fonts::nextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that can't
  // start a sequence.
  int extra = (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  // Malformed or truncated input moves on by one byte, so a decoding loop always makes progress
  // and can pick up again at the next valid character.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits. For C3 A9, `extra` is 1, the mask is 1F and the start
  // value 3; adding the six bits 29 gives E9.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace tb
