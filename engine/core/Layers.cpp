/*
 * Maps layer numbers to names and back through one process-wide table, in which an empty string
 * marks an unnamed slot.
 */
#include "engine/core/Layers.h"

namespace tb {

std::array<std::string, Layers::kCount>& Layers::table() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

int Layers::index(std::string_view name) {
  auto& t = table();
  // Empty slots are passed over, so index("") gives -1 instead of the first unnamed layer.
  for (int i = 0; i < kCount; ++i)
    if (!t[static_cast<size_t>(i)].empty() && t[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::name(int index) {
  static const std::string none;
  // Out of range gives a shared empty string, so the returned reference stays valid.
  if (index < 0 || index >= kCount) return none;
  return table()[static_cast<size_t>(index)];
}

void Layers::setName(int index, std::string name) {
  if (index >= 0 && index < kCount) table()[static_cast<size_t>(index)] = std::move(name);
}

void Layers::clear() {
  auto& t = table();
  for (auto& n : t) n.clear();
  t[0] = "Default";
}

}  // namespace tb
