#pragma once
#include "engine/core/Math.h"

namespace tb {

// The size of the picture being drawn, in output pixels. The window (or the offscreen
// target) keeps it current; headless runs without a renderer keep 1280 x 720 so that
// view conversions still answer. Screen coordinates everywhere in the engine are pixels
// with the origin at the lower-left corner and y pointing up.
class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static Vec2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Output pixels per window point (above 1 on high-DPI displays).
  static float pixelsPerPoint() { return pixelsPerPoint_; }
  // Sizes below 1 pixel are raised to 1.
  static void setSize(int widthPixels, int heightPixels, float pixelsPerPoint = 1.0f);
  static void resetForTests();

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline float pixelsPerPoint_ = 1.0f;
};

}  // namespace tb
