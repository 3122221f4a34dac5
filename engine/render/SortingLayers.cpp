/*
 * Maps layer names to positions in one fixed list by an exact, case-sensitive search. The position
 * is the drawing rank, so reordering the list changes what covers what.
 */
#include "engine/render/SortingLayers.h"

namespace tb {

const std::vector<std::string>& SortingLayers::names() {
  static const std::vector<std::string> list = {"Background", "Default", "Arena",      "Fighters", "Weapons",
                                                "Effects",    "Text",    "Foreground", "MyCanvas", "UI"};
  return list;
}

int SortingLayers::index(std::string_view name) {
  const auto& n = names();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  return -1;
}

int SortingLayers::indexOrDefault(std::string_view name) {
  int i = index(name);
  // 1 is the position of "Default" in the list and has to follow it if the list changes.
  return i < 0 ? 1 : i;
}

std::string SortingLayers::check(std::string_view name) {
  if (index(name) >= 0) return "";
  std::string all;
  for (auto& n : names()) all += (all.empty() ? "" : ", ") + n;
  return "unknown sorting layer \"" + std::string(name) + "\" (one of: " + all + ")";
}

}  // namespace tb
