/*
 * Translates between sprite names and ids through one array indexed by the enum's value, so both
 * must keep the same order.
 */
#include "engine/render/Sprites.h"

#include <array>

namespace tb {
namespace {
// The array's size follows Count: an id added without a name would leave a null pointer for the
// loops below to read.
constexpr std::array<const char*, static_cast<size_t>(SpriteId::Count)> kNames = {
    "box", "roundedBar", "circle", "ring", "softDot", "gradient", "roundedPanel", "star"};
}

std::optional<SpriteId> Sprites::find(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<SpriteId>(i);
  return std::nullopt;
}

const char* Sprites::name(SpriteId id) {
  size_t i = static_cast<size_t>(id);
  return i < kNames.size() ? kNames[i] : "?";
}

std::string Sprites::check(std::string_view name) {
  if (find(name)) return "";
  std::string all;
  for (const char* n : kNames) all += (all.empty() ? "" : ", ") + std::string(n);
  return "unknown sprite \"" + std::string(name) + "\" (one of: " + all + ")";
}

}  // namespace tb
