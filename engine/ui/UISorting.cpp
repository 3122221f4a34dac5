#include "engine/ui/UISorting.h"

namespace tb {

int UISorting::layerRank(std::string_view sortingLayer) {
  // Until the renderer's sorting layers are known: "Default" lowest, every other layer above it.
  return sortingLayer == "Default" ? 0 : 1;
}

}  // namespace tb
