/*
 * Keeps the output size as state shared by the whole process; a pixel ratio of zero or less
 * becomes 1.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/ProcessRecords.h"

namespace tb {

void Screen::setSize(int widthPixels, int heightPixels, float pixelsPerPoint) {
  width_ = std::max(1, widthPixels);
  height_ = std::max(1, heightPixels);
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
}

void Screen::resetForTests() { setSize(1280, 720, 1.0f); }

TB_PROCESS_RECORD(Screen);

}  // namespace tb
