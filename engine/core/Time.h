#pragma once
#include <cstdint>

namespace tb {

// The two clocks of the game. Scaled time stretches with `scale` (0 freezes it);
// the real clock never does. Written by the frame driver, read by everyone.
struct Time {
  static inline float scale = 1.0f;           // global time scale, >= 0
  static inline float delta = 0.0f;           // scaled seconds of this frame (fixedDelta inside fixedUpdate)
  static inline float unscaledDelta = 0.0f;   // real seconds of this frame
  static inline double time = 0.0;            // scaled seconds since start
  static inline double realtime = 0.0;        // real seconds since start
  static inline float fixedDelta = 0.02f;     // physics step length in scaled seconds
  static constexpr float referenceStep = 0.02f;  // the physics step at time scale 1
  static inline float maximumDelta = 1.0f / 3.0f;  // cap on one frame's time
  static inline uint64_t frameCount = 0;
  static inline bool inFixedStep = false;

  static void resetForTests() {
    scale = 1.0f;
    delta = unscaledDelta = 0.0f;
    time = realtime = 0.0;
    fixedDelta = 0.02f;
    maximumDelta = 1.0f / 3.0f;
    frameCount = 0;
    inFixedStep = false;
  }
};

}  // namespace tb
