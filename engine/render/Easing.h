#pragma once
#include "engine/content/Registry.h"

namespace tb {

// Easing curves over t in 0..1: each starts at 0 for t = 0 and ends at 1 for t = 1 (Back
// and Elastic overshoot between). Names in content are the enumerator names ("OutBounce").
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The eased value of t, clamped to 0..1 first.
float ease(Ease curve, float t);

}  // namespace tb

TB_ENUM_NAMES(tb::Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine",
              "OutSine", "InOutSine", "InExpo", "OutExpo", "InOutExpo", "InBack", "OutBack", "InOutBack", "InElastic",
              "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce");
