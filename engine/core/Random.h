#pragma once
#include <array>
#include <cstdint>

namespace tb {

// One seedable generator for the whole game, so a headless run with --seed repeats exactly.
class Random {
 public:
  static void seed(uint64_t s);
  // Uniform in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Uniform in [0, 1].
  static float value();
  static uint64_t next();
  // The generator's whole state, to take it back later (a replay starts from it).
  static std::array<uint64_t, 4> state();
  static void setState(const std::array<uint64_t, 4>& state);
};

}  // namespace tb
