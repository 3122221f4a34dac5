#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprites.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace tb {

struct RenderStats {
  int submissions = 0;  // SDL_RenderGeometry calls this frame
  int quads = 0;
  int items = 0;
  int atlasPages = 0;
};

// Where a sprite or glyph sits in the atlas: page and texture coordinates (0..1).
struct AtlasFrame {
  uint16_t page = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0;  // pixels
};

// The drawing backend: one SDL_Renderer, either on a window (hardware when available,
// vsync) or a software renderer on an RGBA surface (offscreen frames for PNG files and
// tests). Both draw the same batches. Sprites and glyphs share atlas pages of 2048 x 2048.
class Renderer2D {
 public:
  // Null with a log line when SDL cannot make one.
  static std::unique_ptr<Renderer2D> forWindow(SDL_Window* window, bool vsync);
  static std::unique_ptr<Renderer2D> offscreen(int widthPixels, int heightPixels);
  ~Renderer2D();
  Renderer2D(const Renderer2D&) = delete;
  Renderer2D& operator=(const Renderer2D&) = delete;

  bool isOffscreen() const { return surface_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* sdl() const { return renderer_; }

  // Starts a frame: reads the output size (and updates Screen), clears to `background`.
  void beginFrame(Color background);
  // Sorts the painter's items by DrawOrder and draws them in as few submissions as the
  // textures and clips allow.
  void submit(Painter& painter);
  // Shows the frame on a window; nothing offscreen.
  void present();
  const RenderStats& stats() const { return stats_; }

  // The last frame's pixels as RGBA bytes, rows from the top; empty when they cannot be read.
  std::vector<uint8_t> readPixels();
  // RGBA of one pixel in screen coordinates (origin lower-left, y up).
  std::array<uint8_t, 4> pixel(int x, int y);
  // Writes the last frame as an 8-bit RGB PNG; false with `error` set on failure.
  bool writePng(const std::string& path, std::string& error);

  // The texture of an atlas page (null past the last page).
  SDL_Texture* atlasTexture(size_t page) const { return page < pages_.size() ? pages_[page].texture : nullptr; }
  const AtlasFrame& sprite(SpriteId id) const { return sprites_[static_cast<size_t>(id)]; }
  // A glyph's atlas frame, its pen offset (pixels at the bucket size; x right, y down from
  // the line top) and null when the glyph cannot be drawn.
  struct Glyph {
    AtlasFrame frame;
    float offsetX = 0;
  };
  const Glyph* glyph(FontFace face, int bucket, char32_t codepoint);

 private:
  Renderer2D() = default;
  bool init();
  struct Page {
    SDL_Texture* texture = nullptr;
    int shelfY = 0, shelfH = 0, cursorX = 0;
  };
  // Copies RGBA pixels into a free spot of the atlas; false when it cannot.
  bool insert(int w, int h, const uint8_t* rgba, AtlasFrame& out, bool inset);
  void makeSprites();
  // Indices of one quad; on the software rasterizer a large quad is drawn as a grid of small ones.
  void addQuad(int first);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool software_ = false;
  int width_ = 0, height_ = 0;
  std::vector<Page> pages_;
  std::array<AtlasFrame, static_cast<size_t>(SpriteId::Count)> sprites_{};
  std::unordered_map<uint64_t, std::unique_ptr<Glyph>> glyphs_;
  std::vector<int> indices_;
  std::vector<Painter::Vertex> softVertices_;  // the painter's vertices plus the pieces of split quads
  std::vector<Painter::Item> sorted_;
  RenderStats stats_;
};

}  // namespace tb
