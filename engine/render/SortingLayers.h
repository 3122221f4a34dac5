#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// The named sorting layers, bottom first: Background, Default, Arena, Fighters, Weapons,
// Effects, Text, Foreground, MyCanvas, UI. Sprites, particles, text and canvases are drawn
// in layer order, then by their order in the layer.
class SortingLayers {
 public:
  // -1 for an unknown name.
  static int index(std::string_view name);
  // Index of a name, or of "Default" for an unknown one (drawing never fails on a name).
  static int indexOrDefault(std::string_view name);
  static const std::vector<std::string>& names();
  // For content readers: "" when the name is known, else an error listing the known names.
  static std::string check(std::string_view name);
};

}  // namespace tb
