#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprites.h"

namespace tb {

class Camera;
class Renderer2D;
class Transform;

// Where an item lands in the frame. Items draw in increasing (overlay, layer, order); ties
// keep the order in which they were submitted. World items use overlay = false; canvases
// in screen space use overlay = true, so they cover every world item whatever their layer.
struct DrawOrder {
  int layer = 0;  // SortingLayers::index
  int order = 0;  // order in the layer
  bool overlay = false;

  // Among the world's sprites; an unknown layer name counts as "Default".
  static DrawOrder world(std::string_view sortingLayer, int orderInLayer = 0);
  // Over every world item, sorted among overlays by layer then order.
  static DrawOrder screen(int sortingOrder = 0, std::string_view sortingLayer = "Default");
  uint64_t key() const;
};

// A rectangle in screen pixels: x, y is the lower-left corner (origin lower-left, y up).
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

enum class FontFace : unsigned char { Regular, Bold };  // DejaVu Sans and DejaVu Sans Bold
enum class TextAlign : unsigned char { Left, Center, Right };
enum class TextVAlign : unsigned char { Top, Middle, Bottom };

struct TextStyle {
  FontFace face = FontFace::Regular;
  float pixelSize = 24;  // font size (em) in pixels; a line is about 1.17 of it
  Color color = Color::white();
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = false;         // break lines at spaces to fit the box width
  float lineSpacing = 1.0f;  // multiplies the font's line height
  Color outlineColor = Color::clear();
  float outlinePixels = 0;   // > 0 draws the text in outlineColor that far around the glyphs first
};

// The per-frame drawing API. The RenderSystem makes one per frame, hands it to every
// Renderable's draw(), then sorts everything by DrawOrder and sends it to the backend in a
// few batches: every sprite and glyph lives in one atlas texture, so a frame of sprites,
// particles and text is usually a single submission; a clip change starts a new one.
//
// Screen-space calls take pixels, origin at the lower-left, y up (Screen.h). World calls
// take world units and draw through the main camera (nothing when the scene has none).
// Colours are straight (not premultiplied) RGBA in 0..1; draws with alpha 0 are skipped.
class Painter {
 public:
  Painter(Renderer2D& renderer, const Camera* camera);
  // Empties the painter for a new frame through `camera`, keeping its buffers' capacity.
  void reset(const Camera* camera);

  // The camera world items go through (null without one), and the output size in pixels.
  const Camera* camera() const { return camera_; }
  int width() const;
  int height() const;

  // --- world space ---
  // A sprite centred on `center`, `size` world units across before rotation (degrees, CCW).
  void sprite(SpriteId id, Vec2 center, Vec2 size, float rotationDegrees, Color color, DrawOrder order,
              bool flipX = false, bool flipY = false);
  // A sprite on an object's full world pose: `size` is scaled by the transform's scale.
  void sprite(SpriteId id, const Transform& transform, Vec2 size, Color color, DrawOrder order,
              bool flipX = false, bool flipY = false);
  // Text whose font size is `worldSize` world units, aligned on `position` by style.align/valign.
  void worldText(std::string_view utf8, Vec2 position, float worldSize, const TextStyle& style, DrawOrder order,
                 float rotationDegrees = 0);
  // A line `width` world units thick.
  void worldLine(Vec2 from, Vec2 to, float width, Color color, DrawOrder order);

  // --- screen space (pixels) ---
  void quad(SpriteId id, Vec2 centerPixels, Vec2 sizePixels, float rotationDegrees, Color color, DrawOrder order,
            bool flipX = false, bool flipY = false);
  void rect(SpriteId id, const ScreenRect& r, Color color, DrawOrder order);
  // A rounded rectangle whose corners keep `cornerRadiusPixels` however it is stretched.
  void panel(const ScreenRect& r, float cornerRadiusPixels, Color color, DrawOrder order);
  // Text laid out in `box` by the style's alignment; wraps at spaces when style.wrap. '\n' breaks lines.
  void text(std::string_view utf8, const ScreenRect& box, const TextStyle& style, DrawOrder order);
  void line(Vec2 fromPixels, Vec2 toPixels, float widthPixels, Color color, DrawOrder order);

  // Items added until the matching popClip are cut to `r` (nested clips intersect). The
  // clip is axis-aligned in screen pixels and ignores pushTransform.
  void pushClip(const ScreenRect& r);
  void popClip();
  // Screen-space items added until the matching popTransform are scaled, then rotated
  // (degrees, CCW) about `pivotPixels`; nested transforms compose. World items ignore it.
  void pushTransform(Vec2 pivotPixels, float rotationDegrees, Vec2 scale = {1, 1});
  void popTransform();
  // Multiplies the alpha of every item added until the matching popOpacity (nests).
  void pushOpacity(float opacity);
  void popOpacity();

  // Size of laid-out text in pixels (no renderer needed); wrapWidth > 0 wraps at spaces.
  static Vec2 measureText(std::string_view utf8, const TextStyle& style, float wrapWidthPixels = 0);

  // Internal to the backend: what was collected this frame.
  struct Vertex {  // the layout of SDL_Vertex
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
  };
  struct Item {
    uint64_t key;
    uint32_t sequence;
    uint32_t firstVertex;
    uint32_t vertexCount;  // a multiple of 4: quads
    uint16_t page;
    uint16_t clip;  // 0: none, else clips_[clip - 1]
  };
  const std::vector<Vertex>& vertices() const { return vertices_; }
  std::vector<Item>& items() { return items_; }
  const std::vector<ScreenRect>& clips() const { return clips_; }

 private:
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // [a c tx; b d ty]
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  };
  // Pixel-space affine of the world through the camera (y up).
  Affine worldToPixels() const;
  void beginItem(DrawOrder order, uint16_t page);
  void endItem();
  // One textured quad; corners in pixel space (y up), counter-clockwise from lower-left.
  void emitQuad(const Vec2 corners[4], float u0, float v0, float u1, float v1, Color color);
  void spriteQuads(SpriteId id, const Affine& toPixels, Vec2 size, Color color, DrawOrder order, bool flipX,
                   bool flipY, float cornerRadius);
  void layoutText(std::string_view utf8, const Affine& toPixels, Vec2 boxOrigin, Vec2 boxSize, float scale,
                  const TextStyle& style, DrawOrder order);
  Color applyOpacity(Color c) const;

  Renderer2D& renderer_;
  const Camera* camera_;
  Affine world_;
  std::vector<Vertex> vertices_;
  std::vector<Item> items_;
  std::vector<ScreenRect> clips_;
  std::vector<uint16_t> clipStack_;
  std::vector<Affine> transformStack_;
  std::vector<float> opacityStack_;
  Item* open_ = nullptr;
  uint32_t sequence_ = 0;
};

}  // namespace tb
