/*
 * Draws a Painter's quads through SDL and owns the atlas textures they sample. Both factories end
 * in init, which notes the kind of renderer and paints the sprites into the atlas; glyphs join the
 * same pages when first asked for. A frame runs beginFrame, submit, then present: submit sorts the
 * items, gathers neighbours with equal page and clip into one index list and hands that to SDL as
 * a single geometry call. On the software renderer, large quads are first cut into pieces appended
 * to a private copy of the vertices.
 */
#include "engine/render/Renderer2D.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/render/Fonts.h"
#include "engine/render/Screen.h"

namespace tb {

// The painter's vertices are passed to SDL by a pointer cast in submit, without conversion, so
// size and field positions must match SDL_Vertex exactly.
static_assert(sizeof(Painter::Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Painter::Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Painter::Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

constexpr int kPageSize = 2048;
// Gap in texels around each atlas frame, so that linear filtering at a frame's edge blends with
// empty texels and not with the neighbouring image.
constexpr int kPadding = 2;
// SDL's software triangle filler overflows on triangles of about a megapixel (a full-screen
// quad past 1280x720 comes out as a wrong triangle), so larger quads are cut to this span.
constexpr float kSoftwareQuadSpan = 512;

// White pixels whose alpha is `coverage(x + 0.5, y + 0.5)`, so tinting never darkens edges.
template <class F>
std::vector<uint8_t> paint(int w, int h, F coverage) {
  // Every byte starts at 255, so the loop has to write only the alpha byte of each pixel. A
  // coverage of 0.5 becomes lround(127.5) = 128.
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
      px[static_cast<size_t>((y * w + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  return px;
}

// Signed distance in texels to a five-pointed star filling a 128-texel square, point up
// (texture rows run downwards), positive inside.
float starCoverage(float x, float y) {
  constexpr float kPi = 3.14159265f;
  std::array<Vec2, 10> p;
  for (int i = 0; i < 10; ++i) {
    // Even points are tips at radius 63 and odd ones notches at radius 25, 36 degrees apart. Point
    // 0 has angle -90 degrees, which puts the top tip at (64, 5).
    float r = i % 2 ? 25.0f : 63.0f;
    float a = -kPi / 2 + i * kPi / 5;
    p[static_cast<size_t>(i)] = {64 + r * std::cos(a), 68 + r * std::sin(a)};
  }
  float best = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    Vec2 a = p[j], b = p[i], ab = b - a, ap = Vec2{x, y} - a;
    // Clamping t to the segment makes this the distance to the edge itself and not to its endless
    // line; the smallest over the ten edges is kept.
    float t = std::clamp(Vec2::dot(ap, ab) / Vec2::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).length());
    // Even-odd test: each edge crossed by a ray from the point towards larger x flips `inside`.
    // Comparing the two ends with a strict > on both sides skips horizontal edges, so the division
    // never sees a zero height.
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
  }
  // The half texel centres the one-texel soft edge on the outline: a point exactly on it gets
  // coverage 0.5.
  return (inside ? best : -best) + 0.5f;
}

}  // namespace

std::unique_ptr<Renderer2D> Renderer2D::forWindow(SDL_Window* window, bool vsync) {
  std::unique_ptr<Renderer2D> r(new Renderer2D());
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  r->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!r->renderer_) {
    Log::warning(std::string("renderer: no accelerated renderer (") + SDL_GetError() + "), using software");
    // The fallback asks for no vsync. init reads the renderer's flags afterwards, so this path
    // gets the same quad splitting as an offscreen renderer.
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r->renderer_) {
    Log::error(std::string("renderer: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->renderer_, &info) == 0)
    Log::info(std::string("renderer: ") + info.name + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));
  if (!r->init()) return nullptr;
  return r;
}

std::unique_ptr<Renderer2D> Renderer2D::offscreen(int w, int h) {
  std::unique_ptr<Renderer2D> r(new Renderer2D());
  // Sizes below 1 are raised to 1. RGBA32 means the bytes lie in R, G, B, A order on any byte
  // order, which readPixels and pixel rely on when they copy them unchanged.
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->surface_) {
    Log::error(std::string("renderer: cannot create an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) {
    Log::error(std::string("renderer: cannot create the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  if (!r->init()) return nullptr;
  return r;
}

// Order matters: the textures belong to the renderer, and an offscreen renderer draws into the
// surface, so the surface goes last. The null checks let a factory that failed halfway simply drop
// its object.
Renderer2D::~Renderer2D() {
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Renderer2D::init() {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  makeSprites();
  // insert adds a page only after its texture was created, so an empty list here means that no
  // sprite could be stored.
  return !pages_.empty();
}

// Packs frames left to right on shelves, and shelves downwards, trying only the newest page. For
// example, the 8-texel box lands at (2, 2) and moves the cursor to 12, where the 68-texel rounded
// bar follows; the shelf is then 70 high, padding included. Anything wider or taller than 2044
// texels is refused. `out` is written only on success.
bool Renderer2D::insert(int w, int h, const uint8_t* rgba, AtlasFrame& out, bool inset) {
  if (w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return false;
  auto fits = [&](Page& p) {
    // This changes the page even when the answer turns out to be no; that is harmless because a
    // new page then takes over as the one being filled.
    if (p.cursorX + w + kPadding > kPageSize) {  // next shelf
      p.shelfY += p.shelfH;
      p.shelfH = 0;
      p.cursorX = kPadding;
    }
    return p.shelfY + h + kPadding <= kPageSize;
  };
  if (pages_.empty() || !fits(pages_.back())) {
    Page p;
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
    if (!p.texture) {
      Log::error(std::string("renderer: cannot create an atlas texture: ") + SDL_GetError());
      return false;
    }
    std::vector<uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    // Empty texels are white with zero alpha, not black, so filtering across a sprite's edge fades
    // its alpha without darkening its colour.
    for (size_t i = 0; i < clear.size(); i += 4) clear[i] = clear[i + 1] = clear[i + 2] = 255;
    SDL_UpdateTexture(p.texture, nullptr, clear.data(), kPageSize * 4);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    p.shelfY = kPadding;
    p.cursorX = kPadding;
    pages_.push_back(p);
    if (!fits(pages_.back())) return false;
  }
  Page& p = pages_.back();
  SDL_Rect dst{p.cursorX, p.shelfY, w, h};
  SDL_UpdateTexture(p.texture, &dst, rgba, w * 4);
  const float s = 1.0f / kPageSize;
  // An inset frame starts and ends at texel centres, so a stretched solid sprite does not fade
  // into the padding. The box at x = 2, 8 wide, spans 2.5/2048 to 9.5/2048; without the inset it
  // would span 2/2048 to 10/2048.
  const float in = inset ? 0.5f : 0.0f;
  out.page = static_cast<uint16_t>(pages_.size() - 1);
  out.u0 = (dst.x + in) * s;
  out.v0 = (dst.y + in) * s;
  out.u1 = (dst.x + w - in) * s;
  out.v1 = (dst.y + h - in) * s;
  out.width = w;
  out.height = h;
  p.cursorX += w + kPadding;
  p.shelfH = std::max(p.shelfH, h + kPadding);
  return true;
}

void Renderer2D::makeSprites() {
  auto put = [this](SpriteId id, int w, int h, const std::vector<uint8_t>& px, bool inset) {
    insert(w, h, px.data(), sprites_[static_cast<size_t>(id)], inset);
  };
  put(SpriteId::Box, 8, 8, paint(8, 8, [](float, float) { return 1.0f; }), true);

  // Corners of radius R around a solid middle of M texels; the painter slices it in nine.
  constexpr float R = 32, M = 4;
  constexpr int N = static_cast<int>(2 * R + M);
  auto rounded = paint(N, N, [&](float x, float y) {
    // Distance from the point to the solid middle, zero inside it. At the middle of the left edge
    // dx is 31.5 and coverage is 1; at the corner texel both are 31.5, the distance is about 44.5
    // and coverage clamps to 0.
    float dx = std::max({R - x, 0.0f, x - (R + M)});
    float dy = std::max({R - y, 0.0f, y - (R + M)});
    return R - std::sqrt(dx * dx + dy * dy) + 0.5f;
  });
  put(SpriteId::RoundedBar, N, N, rounded, false);
  // Both names share one atlas frame; nothing in the texture tells them apart.
  sprites_[static_cast<size_t>(SpriteId::RoundedPanel)] = sprites_[static_cast<size_t>(SpriteId::RoundedBar)];

  put(SpriteId::Circle, 128, 128, paint(128, 128, [](float x, float y) {
        return 63.5f - std::hypot(x - 64, y - 64);
      }), false);
  put(SpriteId::Ring, 128, 128, paint(128, 128, [](float x, float y) {
        float d = std::hypot(x - 64, y - 64);
        // The smaller of the distances to the outer and inner circle is positive only for radii
        // between 53.5 and 63.5, a band 10 texels wide.
        return std::min(63.5f - d, d - 53.5f);
      }), false);
  put(SpriteId::SoftDot, 64, 64, paint(64, 64, [](float x, float y) {
        float t = std::min(std::hypot(x - 32, y - 32) / 32.0f, 1.0f);
        // Squaring makes the glow fall quickly: halfway to the edge the alpha is 0.25, and it
        // reaches 0 at radius 32.
        return (1 - t) * (1 - t);
      }), false);
  put(SpriteId::Gradient, 4, 128, paint(4, 128, [](float, float y) { return 1.0f - y / 128.0f; }), true);
  put(SpriteId::Star, 128, 128, paint(128, 128, starCoverage), false);
}

// Returns the cached glyph or renders it and adds it to the atlas. Failures are cached as null
// too, so a missing character is not tried again. The pointer stays valid while the map grows,
// because each glyph has its own allocation.
const Renderer2D::Glyph* Renderer2D::glyph(FontFace face, int bucket, char32_t cp) {
  // Packs the face from bit 48, the bucket from bit 32 and the code point below. The bucket has to
  // stay within 0 to 65535, or it would run into the face's bits.
  uint64_t key = (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(bucket) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second.get();
  std::unique_ptr<Glyph> g;
  int minx = 0;
  if (Fonts::glyph(face, bucket, cp).present) {
    if (SDL_Surface* s = Fonts::renderGlyph(face, bucket, cp, minx)) {
      SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      if (c) {
        std::vector<uint8_t> px(static_cast<size_t>(c->w * c->h * 4));
        for (int y = 0; y < c->h; ++y) {
          // Rows are stepped by pitch because a surface may pad them, whereas insert expects
          // tightly packed pixels.
          const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
          for (int x = 0; x < c->w; ++x) {
            uint8_t* d = &px[static_cast<size_t>((y * c->w + x) * 4)];
            // Colour is forced to white and only the alpha kept, so glyphs take their tint from
            // the vertices as the sprites do.
            d[0] = d[1] = d[2] = 255;
            d[3] = row[x * 4 + 3];
          }
        }
        g = std::make_unique<Glyph>();
        // A glyph that reaches left of the pen is rendered from its leftmost ink.
        g->offsetX = static_cast<float>(std::min(0, minx));
        if (!insert(c->w, c->h, px.data(), g->frame, false)) g.reset();
        SDL_FreeSurface(c);
      }
    }
  }
  Glyph* raw = g.get();
  glyphs_[key] = std::move(g);
  return raw;
}

void Renderer2D::beginFrame(Color bg) {
  int w = width_, h = height_;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  width_ = w;
  height_ = h;
  // Counters restart here and not in submit, so several submits in one frame add up.
  stats_ = {};
  stats_.atlasPages = static_cast<int>(pages_.size());
  SDL_RenderSetClipRect(renderer_, nullptr);
  auto to8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  SDL_SetRenderDrawColor(renderer_, to8(bg.r), to8(bg.g), to8(bg.b), 255);
  SDL_RenderClear(renderer_);
}

// Appends the indices of the quad whose four corners start at `b`. On the software renderer a wide
// or tall quad is clipped to the output and replaced by a grid; one wholly outside may add
// nothing.
void Renderer2D::addQuad(int b) {
  if (!software_) {
    indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    return;
  }
  // Copied by value because the push_back calls below may reallocate softVertices_ while the
  // corners are still being read.
  const Painter::Vertex q[4] = {softVertices_[static_cast<size_t>(b)], softVertices_[static_cast<size_t>(b + 1)],
                                softVertices_[static_cast<size_t>(b + 2)], softVertices_[static_cast<size_t>(b + 3)]};
  auto span = [](const Painter::Vertex& p, const Painter::Vertex& r) { return std::max(std::abs(p.x - r.x), std::abs(p.y - r.y)); };
  const float across = std::max(span(q[0], q[1]), span(q[3], q[2])), down = std::max(span(q[1], q[2]), span(q[0], q[3]));
  if (across <= kSoftwareQuadSpan && down <= kSoftwareQuadSpan) {
    indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    return;
  }
  // Only the part over the output is drawn: a sprite scaled far past the screen would make
  // pieces by the million, and the filler breaks on coordinates far outside the surface.
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  const float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
  const float det = ax * by - ay * bx;
  // The clipping below assumes that two edge vectors describe the whole quad, which holds only
  // when both diagonals share a midpoint. Other shapes, and nearly flat ones whose determinant is
  // close to zero, are split whole.
  const bool parallelogram = std::abs(q[0].x + q[2].x - q[1].x - q[3].x) < 0.5f &&
                             std::abs(q[0].y + q[2].y - q[1].y - q[3].y) < 0.5f;
  if (parallelogram && std::abs(det) > 1e-3f) {
    // Starting from 1 and 0 makes a quad wholly past one side end with s0 >= s1 or t0 >= t1, which
    // drops it.
    float sMin = 1, sMax = 0, tMin = 1, tMax = 0;
    const float w = static_cast<float>(width_) + 1, h = static_cast<float>(height_) + 1;
    const float corners[4][2] = {{-1, -1}, {w, -1}, {w, h}, {-1, h}};
    for (const auto& c : corners) {
      const float dx = c[0] - q[0].x, dy = c[1] - q[0].y;
      // Solves corner = q0 + s * a + t * b, giving the output's corners, widened by a pixel, in
      // the quad's own coordinates. A quad 5120 wide starting at x = 0 on a 1280-wide output keeps
      // s from 0 to 1281/5120, about a quarter.
      const float s = (dx * by - dy * bx) / det, t = (ax * dy - ay * dx) / det;
      sMin = std::min(sMin, s), sMax = std::max(sMax, s), tMin = std::min(tMin, t), tMax = std::max(tMax, t);
    }
    s0 = std::max(0.0f, sMin), s1 = std::min(1.0f, sMax), t0 = std::max(0.0f, tMin), t1 = std::min(1.0f, tMax);
    if (s0 >= s1 || t0 >= t1) return;
  }
  // Pieces are sized after clipping. A 1280 x 720 quad filling the output gives 3 columns and 2
  // rows: 6 pieces sharing 12 vertices.
  const int cols = std::max(1, static_cast<int>(std::ceil(across * (s1 - s0) / kSoftwareQuadSpan)));
  const int rows = std::max(1, static_cast<int>(std::ceil(down * (t1 - t0) / kSoftwareQuadSpan)));
  // Corners 0-1-2-3 run around the quad; the grid point (s, t) blends them bilinearly.
  auto at = [&q](float s, float t) {
    const float w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
    float f[8] = {};
    for (int i = 0; i < 4; ++i) {
      const Painter::Vertex& c = q[i];
      const float parts[8] = {c.x, c.y, c.u, c.v, float(c.r), float(c.g), float(c.b), float(c.a)};
      for (int k = 0; k < 8; ++k) f[k] += w[i] * parts[k];
    }
    auto to8 = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 255.0f))); };
    return Painter::Vertex{f[0], f[1], to8(f[4]), to8(f[5]), to8(f[6]), to8(f[7]), f[2], f[3]};
  };
  // New vertices go after the existing ones, so indices already collected stay valid.
  const int first = static_cast<int>(softVertices_.size());
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x <= cols; ++x)
      softVertices_.push_back(at(s0 + (s1 - s0) * static_cast<float>(x) / static_cast<float>(cols),
                                 t0 + (t1 - t0) * static_cast<float>(y) / static_cast<float>(rows)));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      // `n` is the grid point one row below `p`; each cell is wound in the same corner order as an
      // unsplit quad.
      const int p = first + y * (cols + 1) + x, n = p + cols + 1;
      indices_.insert(indices_.end(), {p, p + 1, n + 1, n + 1, n, p});
    }
}

void Renderer2D::submit(Painter& painter) {
  auto& items = painter.items();
  sorted_.assign(items.begin(), items.end());
  std::sort(sorted_.begin(), sorted_.end(), [](const Painter::Item& a, const Painter::Item& b) {
    // std::sort does not keep equal elements in order, so the sequence number decides ties and
    // overlapping items do not swap between frames.
    return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
  });
  const auto& verts = painter.vertices();
  const auto& clips = painter.clips();
  // Refilled on every submit, which also discards the pieces of the previous one. Indices from the
  // items fit both arrays, since the painter's vertices come first.
  if (software_) softVertices_.assign(verts.begin(), verts.end());
  stats_.items += static_cast<int>(sorted_.size());
  size_t i = 0;
  while (i < sorted_.size()) {
    const uint16_t page = sorted_[i].page;
    const uint16_t clip = sorted_[i].clip;
    indices_.clear();
    // Only neighbours in sorted order are merged, because joining others would change what covers
    // what: pages A, A, B, A need three submissions.
    for (; i < sorted_.size() && sorted_[i].page == page && sorted_[i].clip == clip; ++i) {
      const Painter::Item& it = sorted_[i];
      for (uint32_t q = 0; q < it.vertexCount; q += 4) addQuad(static_cast<int>(it.firstVertex + q));
    }
    if (indices_.empty() || page >= pages_.size()) continue;
    if (clip) {
      // Clip numbers start at 1, with 0 for none. The rectangle is flipped from y up to SDL's y
      // down: on a 720-high output, y = 100 with height 50 gives a top of 570.
      const ScreenRect& r = clips[clip - 1];
      SDL_Rect rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(height_ - (r.y + r.h))),
                    static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
      if (rect.w <= 0 || rect.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &rect);
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    const auto& v = software_ ? softVertices_ : verts;
    SDL_RenderGeometry(renderer_, pages_[page].texture, reinterpret_cast<const SDL_Vertex*>(v.data()),
                       static_cast<int>(v.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.submissions;
    // Counts quads as drawn, so one split into 6 pieces counts as 6.
    stats_.quads += static_cast<int>(indices_.size() / 6);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  stats_.atlasPages = static_cast<int>(pages_.size());
}

void Renderer2D::present() {
  if (!surface_) SDL_RenderPresent(renderer_);
  else SDL_RenderFlush(renderer_);
}

std::vector<uint8_t> Renderer2D::readPixels() {
  std::vector<uint8_t> out;
  SDL_RenderFlush(renderer_);
  if (surface_) {
    out.resize(static_cast<size_t>(surface_->w * surface_->h * 4));
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y)
      std::copy_n(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch, surface_->w * 4,
                  out.begin() + static_cast<std::ptrdiff_t>(y * surface_->w * 4));
    SDL_UnlockSurface(surface_);
    return out;
  }
  out.resize(static_cast<size_t>(width_ * height_ * 4));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4) != 0) out.clear();
  return out;
}

std::array<uint8_t, 4> Renderer2D::pixel(int x, int y) {
  std::array<uint8_t, 4> p{0, 0, 0, 0};
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return p;
  SDL_RenderFlush(renderer_);
  // Flips y to a row counted from the top: with height 720, y = 0 reads row 719. Points outside
  // the output have already returned transparent black.
  const int row = height_ - 1 - y;
  if (surface_) {
    SDL_LockSurface(surface_);
    const uint8_t* src = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
    std::copy_n(src, 4, p.begin());
    SDL_UnlockSurface(surface_);
  } else {
    SDL_Rect r{x, row, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p.data(), 4);
  }
  return p;
}

#ifdef __EMSCRIPTEN__
bool Renderer2D::writePng(const std::string& path, std::string& error) {
  error = "the browser build writes no PNG files (" + path + ")";
  return false;
}
#else
namespace {
// The libpng functions a screenshot needs, loaded with the first one: other runs never load it.
struct Png {
  decltype(&png_create_write_struct) createWrite = nullptr;
  decltype(&png_create_info_struct) createInfo = nullptr;
  decltype(&png_destroy_write_struct) destroyWrite = nullptr;
  decltype(&png_set_longjmp_fn) setLongjmp = nullptr;
  decltype(&png_init_io) initIo = nullptr;
  decltype(&png_set_IHDR) setHeader = nullptr;
  decltype(&png_write_info) writeInfo = nullptr;
  decltype(&png_write_row) writeRow = nullptr;
  decltype(&png_write_end) writeEnd = nullptr;
};

// Loads the functions on the first call and keeps the outcome for the whole run. `why` is static
// as well, so later calls after a failure report the same reason; one missing function is enough
// to return null.
const Png* pngLibrary(std::string& error) {
  static std::string why;
  static const Png* loaded = []() -> const Png* {
    static Png p;
    SharedLibrary lib = SharedLibrary::open({"libpng16.so.16", "libpng16.so", "libpng16.16.dylib", "libpng16.dll"}, why);
    lib.load(p.createWrite, "png_create_write_struct", why);
    lib.load(p.createInfo, "png_create_info_struct", why);
    lib.load(p.destroyWrite, "png_destroy_write_struct", why);
    lib.load(p.setLongjmp, "png_set_longjmp_fn", why);
    lib.load(p.initIo, "png_init_io", why);
    lib.load(p.setHeader, "png_set_IHDR", why);
    lib.load(p.writeInfo, "png_write_info", why);
    lib.load(p.writeRow, "png_write_row", why);
    lib.load(p.writeEnd, "png_write_end", why);
    return why.empty() ? &p : nullptr;
  }();
  error = why;
  return loaded;
}
}  // namespace

bool Renderer2D::writePng(const std::string& path, std::string& error) {
  const Png* lib = pngLibrary(error);
  if (!lib) {
    error = "cannot load libpng: " + error;
    return false;
  }
  std::vector<uint8_t> rgba = readPixels();
  if (rgba.empty()) {
    error = "cannot read the frame's pixels";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot open " + path + " for writing";
    return false;
  }
  png_structp png = lib->createWrite(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib->createInfo(png) : nullptr;
  if (!png || !info) {
    // libpng accepts a pointer to a null structure here, so one branch covers both failures.
    lib->destroyWrite(&png, nullptr);
    std::fclose(f);
    error = "libpng could not start";
    return false;
  }
  // Allocated before setjmp, so a jump back does not skip over its construction or destructor.
  std::vector<uint8_t> rgb(static_cast<size_t>(width_ * 3));
  // libpng reports errors by jumping back here, where setjmp then returns non-zero. Every libpng
  // call that writes has to come after this point, and this branch must release the structures and
  // the file itself.
  if (setjmp(*lib->setLongjmp(png, longjmp, sizeof(jmp_buf)))) {
    lib->destroyWrite(&png, &info);
    std::fclose(f);
    error = "libpng failed writing " + path;
    return false;
  }
  lib->initIo(png, f);
  lib->setHeader(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib->writeInfo(png, info);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = &rgba[static_cast<size_t>(y * width_ * 4)];
    // Copies three of every four bytes, leaving out alpha, which the RGB header does not announce.
    for (int x = 0; x < width_; ++x) std::copy_n(src + x * 4, 3, &rgb[static_cast<size_t>(x * 3)]);
    lib->writeRow(png, rgb.data());
  }
  lib->writeEnd(png, nullptr);
  lib->destroyWrite(&png, &info);
  // Buffered data may reach the disk only at fclose, so a full disk can show up here and must
  // count as a failure.
  if (std::fclose(f) != 0) {
    error = "cannot finish writing " + path;
    return false;
  }
  return true;
}
#endif

}  // namespace tb
