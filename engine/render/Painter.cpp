/*
 * Turns sprite, shape and text calls into textured quads, grouped into items that carry a sort
 * key, atlas page and clip. World calls pass through the camera's scale and offset, while screen
 * calls pass through the transform stack; both end up in pixels with y up, and emitQuad() flips y
 * as it writes vertices. Opacity and clip stacks apply to whatever is drawn while they are pushed.
 * Only one item is open at a time, and its vertices are contiguous. reset() clears everything and
 * captures the camera again, so it must run before drawing with a moved camera or a resized
 * target.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SortingLayers.h"

namespace tb {

DrawOrder DrawOrder::world(std::string_view sortingLayer, int orderInLayer) {
  return {SortingLayers::indexOrDefault(sortingLayer), orderInLayer, false};
}

DrawOrder DrawOrder::screen(int sortingOrder, std::string_view sortingLayer) {
  return {SortingLayers::indexOrDefault(sortingLayer), sortingOrder, true};
}

// Packs the order into one integer that compares correctly: overlay in bit 63, layer from bit 32,
// order in the low 32 bits. Adding an offset makes negative values sort first: order -1 becomes
// 2147483647, just below order 0 at 2147483648.
uint64_t DrawOrder::key() const {
  uint64_t l = static_cast<uint64_t>(static_cast<uint16_t>(std::clamp(layer, -32768, 32767) + 32768));
  uint64_t o = static_cast<uint64_t>(static_cast<int64_t>(order) + 2147483648LL) & 0xffffffffULL;
  return (overlay ? 1ULL << 63 : 0) | (l << 32) | o;
}

namespace {

// Nine-slice split of the rounded sprite: corners span 32 of its 68 texels.
constexpr float kSliceEdge = 32.0f / 68.0f;
// The sprite's centre line. Middle cells sample only here, so stretching them repeats one colour
// and doesn't smear the corners.
constexpr float kSliceMiddle = 34.0f / 68.0f;

struct Line {
  size_t begin, end;
  float width;  // pixels at the bucket size
};

// Sums advances and kerning at the bucket size. It must step exactly as layoutText() does, or
// aligned lines would be placed by a width they don't have.
float advanceOf(FontFace face, int bucket, std::string_view s, size_t begin, size_t end) {
  float w = 0;
  char32_t prev = 0;
  for (size_t i = begin; i < end;) {
    char32_t cp = Fonts::nextCodepoint(s, i);
    w += Fonts::kerning(face, bucket, prev, cp) + Fonts::glyph(face, bucket, cp).advance;
    prev = cp;
  }
  return w;
}

// Lines of the text; wrapWidth (pixels at the bucket size) > 0 breaks at spaces.
std::vector<Line> breakLines(std::string_view s, FontFace face, int bucket, float wrapWidth) {
  std::vector<Line> lines;
  size_t start = 0;
  // One pass per newline-separated paragraph. Empty paragraphs still give a line, so blank lines
  // keep their height and a trailing newline adds one.
  while (true) {
    size_t nl = s.find('\n', start);
    size_t end = nl == std::string_view::npos ? s.size() : nl;
    if (wrapWidth <= 0) {
      lines.push_back({start, end, advanceOf(face, bucket, s, start, end)});
    } else {
      size_t lineStart = start;
      while (true) {
        size_t lastFit = std::string_view::npos;
        size_t pos = lineStart;
        // Grow word by word while the line fits.
        while (pos <= end) {
          size_t sp = s.find(' ', pos);
          size_t wordEnd = (sp == std::string_view::npos || sp > end) ? end : sp;
          // The first word is accepted even when it is too wide, so each line makes progress and
          // an overlong word gets a line to itself. With 10-pixel characters and a wrap of 50, "ab
          // cd ef" takes "ab" (20) and "ab cd" (50), rejects 80, and leaves "ef" for the next
          // line.
          if (advanceOf(face, bucket, s, lineStart, wordEnd) <= wrapWidth || lastFit == std::string_view::npos) {
            lastFit = wordEnd;
            if (advanceOf(face, bucket, s, lineStart, wordEnd) > wrapWidth) break;  // a single long word
            if (wordEnd == end) break;
            pos = wordEnd + 1;
          } else {
            break;
          }
        }
        lines.push_back({lineStart, lastFit, advanceOf(face, bucket, s, lineStart, lastFit)});
        if (lastFit >= end) break;
        // The spaces at a break belong to neither line, so the next one starts flush with its
        // first word.
        lineStart = lastFit + 1;
        while (lineStart < end && s[lineStart] == ' ') ++lineStart;
        // Only spaces were left, and they don't earn an extra line.
        if (lineStart >= end) break;
      }
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Clamps before scaling so out-of-range colours can't wrap; 0.5 becomes 128.
uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Painter::Painter(Renderer2D& renderer, const Camera* camera) : renderer_(renderer), camera_(camera) {
  world_ = worldToPixels();
  vertices_.reserve(8192);
  items_.reserve(1024);
}

void Painter::reset(const Camera* camera) {
  camera_ = camera;
  // The mapping is held until the next reset, so all world drawing in between shares one view.
  world_ = worldToPixels();
  vertices_.clear();
  items_.clear();
  clips_.clear();
  clipStack_.clear();
  transformStack_.clear();
  opacityStack_.clear();
  open_ = nullptr;
  sequence_ = 0;
}

int Painter::width() const { return renderer_.width(); }
int Painter::height() const { return renderer_.height(); }

Painter::Affine Painter::worldToPixels() const {
  Affine a;
  // With no camera the mapping stays at its default. The world calls test for this and draw
  // nothing.
  if (!camera_) return a;
  Vec2 px{static_cast<float>(width()), static_cast<float>(height())};
  // The scale is the same on both axes and there is no rotation, so `a` alone serves as pixels per
  // world unit elsewhere.
  float k = 1.0f / camera_->unitsPerPixel(px);
  Vec3 c = camera_->position();
  a.a = k;
  a.d = k;
  a.tx = px.x * 0.5f - c.x * k;
  a.ty = px.y * 0.5f - c.y * k;
  return a;
}

Color Painter::applyOpacity(Color c) const {
  // Nested opacities multiply: 0.5 inside 0.5 leaves a quarter of the alpha.
  for (float o : opacityStack_) c.a *= o;
  return c;
}

void Painter::beginItem(DrawOrder order, uint16_t page) {
  Item it;
  it.key = order.key();
  // Numbers items in submission order, which tells apart items with equal keys.
  it.sequence = sequence_++;
  it.firstVertex = static_cast<uint32_t>(vertices_.size());
  it.vertexCount = 0;
  it.page = page;
  // Clip numbers start at 1, leaving 0 for no clip.
  it.clip = clipStack_.empty() ? 0 : clipStack_.back();
  items_.push_back(it);
  // This pointer is good only until the next item is added, since the vector may then move. Close
  // an item before beginning another, or its vertex count stays 0.
  open_ = &items_.back();
}

void Painter::endItem() {
  if (!open_) return;
  open_->vertexCount = static_cast<uint32_t>(vertices_.size()) - open_->firstVertex;
  // Drops items that received no vertices. The open item is the last one, so removing the back is
  // correct.
  if (open_->vertexCount == 0) items_.pop_back();
  open_ = nullptr;
}

// Corners run bottom-left, bottom-right, top-right, top-left. The v1 edge of the frame goes to the
// bottom corners, and y is measured from the top on output: y 700 in a height of 720 becomes 20.
void Painter::emitQuad(const Vec2 c[4], float u0, float v0, float u1, float v1, Color color) {
  const float h = static_cast<float>(height());
  const uint8_t r = to8(color.r), g = to8(color.g), b = to8(color.b), a = to8(color.a);
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v1, v1, v0, v0};
  for (int i = 0; i < 4; ++i) vertices_.push_back({c[i].x, h - c[i].y, r, g, b, a, us[i], vs[i]});
}

// The shared end of all sprite and shape calls. `m` maps local units to pixels, `size` is in local
// units and `cornerRadius` in pixels. Plain sprites give one quad, nine-slice sprites up to nine.
void Painter::spriteQuads(SpriteId id, const Affine& m, Vec2 size, Color color, DrawOrder order, bool flipX,
                          bool flipY, float cornerRadius) {
  color = applyOpacity(color);
  // Invisible or non-finite shapes leave before an item is opened.
  if (color.a <= 0.0f || !std::isfinite(size.x) || !std::isfinite(size.y)) return;
  const AtlasFrame& f = renderer_.sprite(id);
  beginItem(order, f.page);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  float u0 = f.u0, u1 = f.u1, v0 = f.v0, v1 = f.v1;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  if (!Sprites::isNineSlice(id)) {
    Vec2 c[4] = {m.apply({-hx, -hy}), m.apply({hx, -hy}), m.apply({hx, hy}), m.apply({-hx, hy})};
    emitQuad(c, u0, v0, u1, v1, color);
    endItem();
    return;
  }
  // Corner radius in local units per axis, so a scaled transform keeps round corners.
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  const float rWorld = cornerRadius;
  // Dividing by each axis's pixel scale turns the radius into local units: 12 pixels at 4 pixels
  // per unit is 3.
  float rx = sx > 0 ? rWorld / sx : 0, ry = sy > 0 ? rWorld / sy : 0;
  // A radius above half the size would make opposite corners overlap. At width 10 it stops at 5,
  // which leaves the middle column empty.
  rx = std::min(rx, std::fabs(hx));
  ry = std::min(ry, std::fabs(hy));
  const float xs[4] = {-hx, -hx + rx, hx - rx, hx};
  const float ys[4] = {-hy, -hy + ry, hy - ry, hy};
  const float du = f.u1 - f.u0, dv = f.v1 - f.v0;
  const float us[4] = {f.u0, f.u0 + du * kSliceEdge, f.u1 - du * kSliceEdge, f.u1};
  const float vs[4] = {f.v1, f.v1 - dv * kSliceEdge, f.v0 + dv * kSliceEdge, f.v0};  // bottom to top
  const float um = f.u0 + du * kSliceMiddle, vm = f.v0 + dv * kSliceMiddle;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips cells with no area, such as that empty middle column.
      if (xs[i + 1] - xs[i] <= 1e-6f || ys[j + 1] - ys[j] <= 1e-6f) continue;
      Vec2 c[4] = {m.apply({xs[i], ys[j]}), m.apply({xs[i + 1], ys[j]}), m.apply({xs[i + 1], ys[j + 1]}),
                   m.apply({xs[i], ys[j + 1]})};
      // Middle cells use the same texture coordinate at both ends; corner cells span their own
      // part of the frame.
      float a0 = i == 1 ? um : us[i], a1 = i == 1 ? um : us[i + 1];
      float b1 = j == 1 ? vm : vs[j], b0 = j == 1 ? vm : vs[j + 1];
      emitQuad(c, a0, b0, a1, b1, color);
    }
  endItem();
}

static float defaultCorner(SpriteId id, Vec2 worldSize) {
  float m = std::min(std::fabs(worldSize.x), std::fabs(worldSize.y));
  // A bar gets fully round ends, other shapes a fifth of the shorter side: for 100 by 40 that is
  // 20 or 8.
  return id == SpriteId::RoundedBar ? 0.5f * m : 0.2f * m;
}

void Painter::sprite(SpriteId id, Vec2 center, Vec2 size, float rot, Color color, DrawOrder order, bool flipX,
                     bool flipY) {
  if (!camera_) return;
  const float r = rot * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  Affine local{cs, sn, -sn, cs, center.x, center.y};
  // The product of the world mapping and the local rotation, with the terms left out that are zero
  // because the world mapping doesn't rotate.
  Affine m{world_.a * local.a, world_.d * local.b, world_.a * local.c, world_.d * local.d,
           world_.a * local.tx + world_.tx, world_.d * local.ty + world_.ty};
  // Radius in pixels: the painter's scale is uniform.
  spriteQuads(id, m, size, color, order, flipX, flipY, defaultCorner(id, size) * world_.a);
}

void Painter::sprite(SpriteId id, const Transform& t, Vec2 size, Color color, DrawOrder order, bool flipX,
                     bool flipY) {
  if (!camera_) return;
  // Transforming the origin and two unit points recovers the transform's axes, so rotation and
  // scale are picked up without being read separately.
  Vec2 o = t.transformPoint({0, 0});
  Vec2 ax = t.transformPoint({1, 0}) - o;
  Vec2 ay = t.transformPoint({0, 1}) - o;
  Affine m{world_.a * ax.x, world_.d * ax.y, world_.a * ay.x, world_.d * ay.y, world_.a * o.x + world_.tx,
           world_.d * o.y + world_.ty};
  // The corner size comes from the scaled dimensions, so a small sprite on a large object gets
  // corners in proportion to what is seen.
  Vec2 worldSize{size.x * ax.length(), size.y * ay.length()};
  spriteQuads(id, m, size, color, order, flipX, flipY, defaultCorner(id, worldSize) * world_.a);
}

void Painter::worldLine(Vec2 from, Vec2 to, float width, Color color, DrawOrder order) {
  if (!camera_) return;
  Vec2 d = to - from;
  float len = d.length();
  // A zero-length line has no direction to rotate the box to.
  if (len <= 0) return;
  // A line is a box centred on the midpoint: from (0,0) to (3,4) it is 5 long, centred at (1.5,2)
  // and turned about 53 degrees.
  sprite(SpriteId::Box, (from + to) * 0.5f, {len, width}, std::atan2(d.y, d.x) * kRadToDeg, color, order);
}

void Painter::quad(SpriteId id, Vec2 center, Vec2 size, float rot, Color color, DrawOrder order, bool flipX,
                   bool flipY) {
  const float r = rot * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  Affine local{cs, sn, -sn, cs, center.x, center.y};
  Affine m = local;
  float scale = 1;
  if (!transformStack_.empty()) {
    const Affine& t = transformStack_.back();
    // The full product is needed here, since a pushed transform may rotate. The local placement
    // applies first, then the stack.
    m = {t.a * local.a + t.c * local.b, t.b * local.a + t.d * local.b, t.a * local.c + t.c * local.d,
         t.b * local.c + t.d * local.d, t.a * local.tx + t.c * local.ty + t.tx, t.b * local.tx + t.d * local.ty + t.ty};
    // The square root of the area scale gives one factor for the radius when the axes differ:
    // scales 2 and 8 give 4.
    scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
  }
  spriteQuads(id, m, size, color, order, flipX, flipY, defaultCorner(id, size) * scale);
}

void Painter::rect(SpriteId id, const ScreenRect& r, Color color, DrawOrder order) {
  quad(id, r.center(), {r.w, r.h}, 0, color, order);
}

void Painter::panel(const ScreenRect& r, float cornerRadius, Color color, DrawOrder order) {
  Affine m{1, 0, 0, 1, r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  float scale = 1;
  if (!transformStack_.empty()) {
    const Affine& t = transformStack_.back();
    // A panel has no rotation of its own, so the stack's axes carry over and only its centre needs
    // mapping.
    m = {t.a, t.b, t.c, t.d, t.a * m.tx + t.c * m.ty + t.tx, t.b * m.tx + t.d * m.ty + t.ty};
    scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
  }
  spriteQuads(SpriteId::RoundedPanel, m, {r.w, r.h}, color, order, false, false, std::max(0.0f, cornerRadius) * scale);
}

void Painter::line(Vec2 from, Vec2 to, float width, Color color, DrawOrder order) {
  Vec2 d = to - from;
  float len = d.length();
  if (len <= 0) return;
  quad(SpriteId::Box, (from + to) * 0.5f, {len, width}, std::atan2(d.y, d.x) * kRadToDeg, color, order);
}

// Lays out text in the space before `m`, with y up, and lets `m` place each glyph quad. Lines run
// downwards from `top`, and line widths are in bucket pixels until multiplied by `k`.
void Painter::layoutText(std::string_view s, const Affine& m, Vec2 boxOrigin, Vec2 boxSize, float pixelSize,
                         const TextStyle& style, DrawOrder order) {
  // The negated comparison also rejects a NaN size.
  if (s.empty() || !(pixelSize > 0.5f) || !std::isfinite(pixelSize)) return;
  Color color = applyOpacity(style.color);
  Color outline = applyOpacity(style.outlineColor);
  const bool hasOutline = style.outlinePixels > 0 && outline.a > 0;
  if (color.a <= 0 && !hasOutline) return;
  const int bucket = Fonts::bucketFor(pixelSize);
  if (!Fonts::font(style.face, bucket)) return;
  const float k = pixelSize / static_cast<float>(bucket);
  // breakLines() measures at the bucket size, so the box width is converted: 300 pixels at text
  // size 30 uses bucket 32, k is 0.9375 and the wrap is 320.
  const float wrap = style.wrap && boxSize.x > 0 ? boxSize.x / k : 0;
  std::vector<Line> lines = breakLines(s, style.face, bucket, wrap);
  const float lineH = Fonts::lineHeight(style.face, bucket) * k * style.lineSpacing;
  const float total = lineH * static_cast<float>(lines.size());
  // The top edge of the first line. For Middle, a box at y 100 with height 60 and 40 of text
  // starts at 150 and ends at 110.
  float top = style.valign == TextVAlign::Top      ? boxOrigin.y + boxSize.y
              : style.valign == TextVAlign::Bottom ? boxOrigin.y + total
                                                   : boxOrigin.y + boxSize.y * 0.5f + total * 0.5f;
  // Makes the first glyph open an item of its own.
  open_ = nullptr;
  // Eight shifted copies form the outline and the fill comes last so that it lies on top. The
  // diagonal shifts use 0.7 to stay about as far out as the straight ones.
  int passes = hasOutline ? 9 : 1;
  static const float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  for (int pass = 0; pass < passes; ++pass) {
    const bool main = pass == passes - 1;
    if (main && color.a <= 0) break;
    Vec2 shift = main ? Vec2{} : Vec2{kDirs[pass][0], kDirs[pass][1]} * style.outlinePixels;
    Color c = main ? color : outline;
    float lineTop = top;
    for (const Line& ln : lines) {
      float w = ln.width * k;
      float x = style.align == TextAlign::Left    ? boxOrigin.x
                : style.align == TextAlign::Right ? boxOrigin.x + boxSize.x - w
                                                  : boxOrigin.x + (boxSize.x - w) * 0.5f;
      // Kerning starts afresh on each line, as it did when the line was measured.
      char32_t prev = 0;
      for (size_t i = ln.begin; i < ln.end;) {
        char32_t cp = Fonts::nextCodepoint(s, i);
        x += Fonts::kerning(style.face, bucket, prev, cp) * k;
        prev = cp;
        if (cp != ' ') {
          if (const Renderer2D::Glyph* g = renderer_.glyph(style.face, bucket, cp)) {
            // An item holds a single atlas page, so a glyph on another page closes the item and
            // starts a new one.
            if (!open_ || open_->page != g->frame.page) {
              endItem();
              beginItem(order, g->frame.page);
            }
            float gx = x + g->offsetX * k + shift.x;
            // The glyph image hangs from the top of the line.
            float gy = lineTop + shift.y;
            float gw = static_cast<float>(g->frame.width) * k, gh = static_cast<float>(g->frame.height) * k;
            Vec2 c4[4] = {m.apply({gx, gy - gh}), m.apply({gx + gw, gy - gh}), m.apply({gx + gw, gy}),
                          m.apply({gx, gy})};
            emitQuad(c4, g->frame.u0, g->frame.v0, g->frame.u1, g->frame.v1, c);
          }
        }
        // The pen moves on even for spaces and for glyphs with no image.
        x += Fonts::glyph(style.face, bucket, cp).advance * k;
      }
      lineTop -= lineH;
    }
  }
  endItem();
}

void Painter::text(std::string_view s, const ScreenRect& box, const TextStyle& style, DrawOrder order) {
  Affine m = transformStack_.empty() ? Affine{} : transformStack_.back();
  layoutText(s, m, {box.x, box.y}, {box.w, box.h}, style.pixelSize, style, order);
}

void Painter::worldText(std::string_view s, Vec2 position, float worldSize, const TextStyle& style, DrawOrder order,
                        float rot) {
  if (!camera_) return;
  // The camera's scale turns the world height into pixels before a bucket is chosen: 0.5 units at
  // 72 pixels per unit is 36, drawn from bucket 40. `m` then only rotates and moves.
  const float pixelSize = worldSize * world_.a;
  const float r = rot * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  Vec2 p = world_.apply(position);
  Affine m{cs, sn, -sn, cs, p.x, p.y};
  // The empty box makes alignment relative to the position itself: Left starts there, Right ends
  // there and Center straddles it. Its zero width also turns wrapping off.
  layoutText(s, m, {0, 0}, {0, 0}, pixelSize, style, order);
}

// A nested clip can only shrink its parent: x 80 to 160 inside 0 to 100 leaves 80 to 100.
// Rectangles that don't meet give a size of zero, never a negative one.
void Painter::pushClip(const ScreenRect& r) {
  ScreenRect c = r;
  if (!clipStack_.empty()) {
    const ScreenRect& p = clips_[clipStack_.back() - 1];
    float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
    float x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
    c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(c);
  clipStack_.push_back(static_cast<uint16_t>(clips_.size()));
}

void Painter::popClip() {
  // Only the stack shrinks. The rectangle stays in `clips_`, because recorded items refer to it by
  // number.
  if (!clipStack_.empty()) clipStack_.pop_back();
}

void Painter::pushTransform(Vec2 pivot, float rot, Vec2 scale) {
  const float r = rot * kDegToRad, cs = std::cos(r), sn = std::sin(r);
  // p' = pivot + R * S * (p - pivot)
  Affine t{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
  // Chosen so the pivot maps to itself: pivot x 10 at scale 2 gives tx -10, so 10 stays at 10 and
  // 11 goes to 12.
  t.tx = pivot.x - (t.a * pivot.x + t.c * pivot.y);
  t.ty = pivot.y - (t.b * pivot.x + t.d * pivot.y);
  if (!transformStack_.empty()) {
    const Affine& p = transformStack_.back();
    // Combined with the parent on push, so drawing needs only the top entry. The new transform
    // applies first.
    t = {p.a * t.a + p.c * t.b, p.b * t.a + p.d * t.b, p.a * t.c + p.c * t.d,
         p.b * t.c + p.d * t.d, p.a * t.tx + p.c * t.ty + p.tx, p.b * t.tx + p.d * t.ty + p.ty};
  }
  transformStack_.push_back(t);
}

void Painter::popTransform() {
  if (!transformStack_.empty()) transformStack_.pop_back();
}

void Painter::pushOpacity(float o) { opacityStack_.push_back(std::clamp(o, 0.0f, 1.0f)); }

void Painter::popOpacity() {
  if (!opacityStack_.empty()) opacityStack_.pop_back();
}

// Uses the same bucket, scale and line breaking as layoutText(), so the result matches what is
// drawn. The outline isn't counted, and a wrapWidth of 0 or less breaks only at newlines.
Vec2 Painter::measureText(std::string_view s, const TextStyle& style, float wrapWidth) {
  if (s.empty() || !(style.pixelSize > 0.5f)) return {};
  const int bucket = Fonts::bucketFor(style.pixelSize);
  if (!Fonts::font(style.face, bucket)) return {};
  const float k = style.pixelSize / static_cast<float>(bucket);
  auto lines = breakLines(s, style.face, bucket, wrapWidth > 0 ? wrapWidth / k : 0);
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width * k);
  return {w, Fonts::lineHeight(style.face, bucket) * k * style.lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace tb
