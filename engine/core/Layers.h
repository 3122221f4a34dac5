#pragma once
#include <array>
#include <string>
#include <string_view>

namespace tb {

// The 32 named layers of content/layers.json; physics keeps the collision matrix.
class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 for an unknown name.
  static int index(std::string_view name);
  static const std::string& name(int index);
  static void setName(int index, std::string name);
  // Back to only "Default" at index 0, before layers.json names the rest.
  static void clear();

 private:
  static std::array<std::string, kCount>& table();
};

}  // namespace tb
