#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// How big a canvas unit is on screen. With ScaleWithScreenSize the canvas is laid out for
// referenceResolution and scaled by 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight):
// 0 keeps the reference width across the screen, 1 the reference height, between blends.
class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize: pixels per canvas unit

  // Pixels per canvas unit on a screen of this many pixels; never 0.
  float scaleFor(Vec2 screenPixels) const;
};

}  // namespace tb
