#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Fadable.h"

namespace tb {

// One keyframe of an animator clip: at `time` seconds the object has `scale` times its
// resting local scale, `offset` added to its resting local position, and `alpha` as the fade
// alpha of its Fadables (itself and children). Values between keys are linear.
struct AnimationKey {
  float time = 0;
  Vec2 scale{1, 1};
  Vec2 offset{};
  float alpha = 1;
};

// Plays a small keyframe clip on its object. The clip restarts whenever the object becomes
// active and enabled, and on rebind(); on disable the resting scale and position come back.
// While it plays it owns its object's local scale and position. Built-in clips by name:
//   "pop"      scale 0.3 -> 1.25 -> 1 and alpha 0 -> 1 in 0.25 s
//   "popUp"    pops in, then rises one unit and fades out by 1 s (pop-up texts)
//   "pulse"    scale 1 -> 1.1 -> 1 every 0.8 s (set loop)
//   "fadeIn"   alpha 0 -> 1 in 0.3 s;  "fadeOut"  alpha 1 -> 0 in 0.3 s
// `keys`, when given, replace the named clip.
class Animator : public Behaviour {
 public:
  std::string clip = "pop";
  std::vector<AnimationKey> keys;
  bool loop = false;
  bool unscaledTime = false;  // the real clock instead of scaled time
  float speed = 1.0f;
  // Scale the clip's offsets by this (canvas units are much smaller than world units).
  float offsetScale = 1.0f;

  // Restarts the clip from its first key, taking the current scale and position as the rest pose.
  void rebind();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  float clipLength() const;
  // The keys in use: `keys`, else the named built-in clip (empty for an unknown name).
  const std::vector<AnimationKey>& activeKeys() const;
  static const std::vector<AnimationKey>* builtinClip(const std::string& name);

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void applyAt(float t);
  AnimationKey sample(float t) const;

  Vec3 restScale_{1, 1, 1};
  Vec3 restPosition_{};
  bool bound_ = false;
  bool playing_ = false;
  float time_ = 0;
  FadeTree fades_;
  mutable std::string resolvedClip_;  // the clip name `resolved_` was looked up for
  mutable const std::vector<AnimationKey>* resolved_ = nullptr;
};

}  // namespace tb
