#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// The procedural sprites, drawn into the renderer's atlas at start so no image files are
// needed. All are white (tinted by the draw colour) on a 1 x 1 unit quad:
//   box          solid square
//   roundedBar   rounded rectangle whose corners keep their shape when stretched (capsule ends)
//   circle       filled disc
//   ring         circle outline, about a seventh of the radius thick
//   softDot      radial glow fading to transparent at the edge
//   gradient     vertical fade, opaque at the top to transparent at the bottom
//   roundedPanel rounded rectangle with a fixed corner radius (UI panels and buttons)
//   star         five-pointed star, point up (ratings)
enum class SpriteId : unsigned char { Box, RoundedBar, Circle, Ring, SoftDot, Gradient, RoundedPanel, Star, Count };

class Sprites {
 public:
  static std::optional<SpriteId> find(std::string_view name);
  static const char* name(SpriteId id);
  // For content readers: "" when the name is known, else an error listing the known names.
  static std::string check(std::string_view name);
  // Sprites drawn as nine slices, so that their corners are not stretched.
  static bool isNineSlice(SpriteId id) { return id == SpriteId::RoundedBar || id == SpriteId::RoundedPanel; }
};

}  // namespace tb
