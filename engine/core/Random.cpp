/*
 * Produces the game's random numbers from one process-wide 256-bit state. seed() or setState()
 * fixes that state and next() advances it; the float and int helpers draw through next(), so the
 * order of calls decides who gets which number.
 */
#include "engine/core/Random.h"

#include <cstddef>

namespace tb {
namespace {
// splitmix64 seeding a xoshiro256** state: fast, and identical on every platform.
uint64_t gState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

// k must be 1 to 63, since a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(uint64_t s) {
  for (auto& word : gState) {
    // The four words come from four different values of s through a reversible mix, so they differ
    // and the state cannot be all zero, where next() would stay stuck.
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = z ^ (z >> 31);
  }
}

uint64_t Random::next() {
  uint64_t result = rotl(gState[1] * 5, 7) * 9;
  uint64_t t = gState[1] << 17;
  gState[2] ^= gState[0];
  gState[3] ^= gState[1];
  gState[1] ^= gState[2];
  gState[0] ^= gState[3];
  gState[2] ^= t;
  gState[3] = rotl(gState[3], 45);
  return result;
}

std::array<uint64_t, 4> Random::state() { return {gState[0], gState[1], gState[2], gState[3]}; }

void Random::setState(const std::array<uint64_t, 4>& state) {
  for (std::size_t i = 0; i < 4; ++i) gState[i] = state[i];
}

// Keeps the top 24 bits, which a float holds exactly; the largest gives exactly 1.
float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range draws nothing, so the sequence does not move.
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // For range(1, 7) the span is 6, the remainder 0 to 5 and the result 1 to 6.
  return minInclusive + static_cast<int>(next() % span);
}

}  // namespace tb
