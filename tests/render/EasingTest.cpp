/*
 * Samples the easing curves at their ends, outside their range, at points with known values and
 * along their whole length. The curves are pure functions of t, so no world or frame is needed.
 */
#include "engine/render/Easing.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, which needs values from 0 without gaps and InOutBounce as the last
  // one. A curve added after it would be left out.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(ease(e, 0), 0, 1e-5f) << EnumNames<Ease>::names[i];
    EXPECT_NEAR(ease(e, 1), 1, 1e-5f) << EnumNames<Ease>::names[i];
    EXPECT_NEAR(ease(e, -3), 0, 1e-5f) << EnumNames<Ease>::names[i] << " clamps below 0";
    EXPECT_NEAR(ease(e, 7), 1, 1e-5f) << EnumNames<Ease>::names[i] << " clamps above 1";
  }
}

TEST(Easing, KnownMidpoints) {
  // The In and Out forms mirror each other, In(t) = 1 - Out(1 - t): InBounce at 0.5 is 1 -
  // 0.765625 = 0.234375, and OutBack at 0.5 is 1 + 0.0876975.
  struct Case {
    Ease e;
    float t, value;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},      // the first landing
      {Ease::OutBounce, 2.0f / 2.75f, 1.0f},      // the second landing
      {Ease::OutBounce, 1.5f / 2.75f, 0.75f},     // top of the first bounce
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutExpo, 0.5f, 0.96875f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ease(c.e, c.t), c.value, 1e-4f) << EnumNames<Ease>::names[static_cast<int>(c.e)] << " at " << c.t;
}

TEST(Easing, BounceOutNeverOvershootsAndBackOutDoes) {
  float maxBounce = 0, maxBack = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f;
    maxBounce = std::max(maxBounce, ease(Ease::OutBounce, t));
    maxBack = std::max(maxBack, ease(Ease::OutBack, t));
  }
  EXPECT_LE(maxBounce, 1.0f + 1e-5f);
  // OutBack is already near 1.088 at t = 0.5, so the sampled maximum has to pass 1.05.
  EXPECT_GT(maxBack, 1.05f);
}

}  // namespace
}  // namespace tb
