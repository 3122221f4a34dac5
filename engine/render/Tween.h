#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Easing.h"
#include "engine/render/Fadable.h"

namespace tb {

class SceneObject;

// Moves (local position), scales (local scale), rotates (local rotation, degrees) or fades
// (Fadable alpha of the object and its children) its object from `from` to `to` over
// `duration` seconds along an easing curve, on the scaled or the real clock. Set up in
// content (and played on enable, or by play()), or started from code with the static
// helpers, which begin at the object's current value and remove the tween when it ends
// or is cancelled. Only x is used by Rotate and Fade. Updates while the object is active.
class Tween : public Behaviour {
 public:
  enum class Kind { Move, Scale, Rotate, Fade };
  enum class Clock { Scaled, Real };
  enum class Loop { Once, Restart, PingPong };

  Kind kind = Kind::Move;
  Vec3 from{};
  Vec3 to{};
  float duration = 1.0f;  // seconds
  float delay = 0.0f;     // seconds before it starts moving, on the same clock
  Ease easing = Ease::Linear;
  // Optional curve of [t, value] keys (t in 0..1, sorted), used instead of `easing` when set.
  std::vector<Vec2> curve;
  Clock clock = Clock::Scaled;
  Loop loop = Loop::Once;
  bool playOnEnable = false;
  // Called by name on this object's behaviours when the tween completes ("" for none).
  std::string onCompleteMessage;
  // Called when the tween completes (not when cancelled).
  std::function<void()> onComplete;

  // Plays forward from the current progress (from the beginning once it has finished).
  void play();
  // Back to the beginning (applies `from`), stopped.
  void resetToBeginning();
  // resetToBeginning then play.
  void restart();
  // Stops where it is; a tween started from code is removed.
  void cancel();
  bool isPlaying() const { return playing_; }
  // 0..1 of the duration, after the delay.
  float progress() const;
  // The eased fraction at t (curve or easing).
  float evaluate(float t) const;

  // Code helpers: start from the object's current value and replace a code tween of the same
  // kind already running on it. The tween is removed when it ends or is cancelled; hold a
  // Ref<Tween> to cancel it. Null for a destroyed object.
  static Tween* move(SceneObject& object, Vec3 localTarget, float seconds, Ease ease = Ease::OutQuad,
                     Clock clock = Clock::Scaled);
  static Tween* scale(SceneObject& object, Vec3 localTarget, float seconds, Ease ease = Ease::OutQuad,
                      Clock clock = Clock::Scaled);
  // Turns by the shortest way to the target angle.
  static Tween* rotate(SceneObject& object, float localDegrees, float seconds, Ease ease = Ease::OutQuad,
                       Clock clock = Clock::Scaled);
  static Tween* fade(SceneObject& object, float alpha, float seconds, Ease ease = Ease::Linear,
                     Clock clock = Clock::Scaled);
  // Cancels every tween on the object (code-started ones are removed).
  static void cancelAll(SceneObject& object);

  void onEnable() override;
  void update() override;

 private:
  static Tween* start(SceneObject& object, Kind kind, Vec3 from, Vec3 to, float seconds, Ease ease, Clock clock);
  void apply(float eased);

  float elapsed_ = 0;  // seconds since play, delay included
  bool playing_ = false;
  bool forward_ = true;
  bool fromCode_ = false;
  FadeTree fades_;
};

}  // namespace tb
