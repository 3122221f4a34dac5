#pragma once
#include <string_view>

namespace tb {

// Where a sorting layer stands in the drawing order, for canvases (lower draws first).
struct UISorting {
  static int layerRank(std::string_view sortingLayer);
};

}  // namespace tb
