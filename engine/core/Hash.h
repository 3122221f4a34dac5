#pragma once
#include <cstdint>
#include <string_view>

namespace tb {

// FNV-1a, 64 bits: a quick fingerprint of bytes (not a defence against tampering).
constexpr uint64_t kFnv1aStart = 0xcbf29ce484222325ull;
inline uint64_t fnv1a64(std::string_view bytes, uint64_t hash = kFnv1aStart) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

}  // namespace tb
