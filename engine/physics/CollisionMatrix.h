#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"

namespace tb {

// Which of the 32 layers collide with which; symmetric, everything collides by default.
class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(0xffffffffu); }
  bool collide(int a, int b) const {
    if (!valid(a) || !valid(b)) return true;
    return (rows_[static_cast<size_t>(a)] >> b) & 1u;
  }
  void set(int a, int b, bool collide);
  bool operator==(const CollisionMatrix&) const = default;

  // Reads the "ignore" list of layers.json ([[nameA, nameB], ...]); layer names come from
  // its "layers" list. Unknown names and malformed entries become errors; the rest applies.
  static CollisionMatrix parse(const Json& layersFile, const std::string& fileName, std::vector<ContentError>& errors);

  static bool valid(int layer) { return layer >= 0 && layer < Layers::kCount; }

 private:
  std::array<uint32_t, Layers::kCount> rows_{};
};

}  // namespace tb
