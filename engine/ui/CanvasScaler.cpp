/*
 * Registers the scaler's fields with the content registry and works out pixels per canvas unit
 * from a screen size.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"

using tb::CanvasScaler;
using tb::ScaleMode;

TB_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");

TB_COMPONENT(CanvasScaler) {
  type.field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .field("scaleFactor", &CanvasScaler::scaleFactor);
}

namespace tb {

float CanvasScaler::scaleFor(Vec2 screen) const {
  float s = 1;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    s = scaleFactor;
  } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = std::log2(screen.x / referenceResolution.x), logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes halving and doubling cancel out: 960x1080 against 1920x1080 at 0.5
    // gives 2^-0.5, about 0.71.
    s = std::exp2(logW + (logH - logW) * m);
  }
  // A zero, negative, tiny or non-finite factor becomes 1.
  return std::isfinite(s) && s > 1e-4f ? s : 1.f;
}

}  // namespace tb
