/*
 * Poses an object from a keyframe clip by scaling and shifting a remembered rest pose and fading
 * the object's tree. Enabling goes through rebind(), which records the rest pose and applies time
 * 0; update() then advances the clock, wraps or stops it, and hands the time to applyAt(), which
 * samples the keys. Each pose is computed from the rest pose, not from the last frame, so errors
 * don't build up. The registration at the end reads and checks clips and keys from content.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <map>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Fadable.h"

namespace tb {

// The returned pointer leads into a static map that is not modified after it is built, so callers
// may cache it; an unknown name gives null.
const std::vector<AnimationKey>* Animator::builtinClip(const std::string& name) {
  static const std::map<std::string, std::vector<AnimationKey>, std::less<>> clips = {
      {"pop", {{0, {0.3f, 0.3f}, {}, 0}, {0.12f, {1.25f, 1.25f}, {}, 1}, {0.25f, {1, 1}, {}, 1}}},
      {"popUp",
       {{0, {0.5f, 0.5f}, {}, 0},
        {0.1f, {1.2f, 1.2f}, {}, 1},
        {0.2f, {1, 1}, {}, 1},
        {0.7f, {1, 1}, {0, 0.6f}, 1},
        {1.0f, {1, 1}, {0, 1.0f}, 0}}},
      {"pulse", {{0, {1, 1}, {}, 1}, {0.4f, {1.1f, 1.1f}, {}, 1}, {0.8f, {1, 1}, {}, 1}}},
      {"fadeIn", {{0, {1, 1}, {}, 0}, {0.3f, {1, 1}, {}, 1}}},
      {"fadeOut", {{0, {1, 1}, {}, 1}, {0.3f, {1, 1}, {}, 0}}},
  };
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : &it->second;
}

const std::vector<AnimationKey>& Animator::activeKeys() const {
  static const std::vector<AnimationKey> none;
  if (!keys.empty()) return keys;
  // The map is searched again only when the name differs from the cached one, so assigning `clip`
  // takes effect at the next call.
  if (clip != resolvedClip_) {
    resolvedClip_ = clip;
    resolved_ = builtinClip(clip);
  }
  return resolved_ ? *resolved_ : none;
}

float Animator::clipLength() const {
  const auto& k = activeKeys();
  return k.empty() ? 0.0f : k.back().time;
}

// Before the first key and after the last the end keys hold. For "pop" at 0.06 s, halfway to the
// key at 0.12, f is 0.5, giving scale 0.775 and alpha 0.5. Where two keys share a time the earlier
// one applies at that instant and the later one just after, which makes a jump.
AnimationKey Animator::sample(float t) const {
  const auto& k = activeKeys();
  if (k.empty()) return {};
  if (t <= k.front().time) return k.front();
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      const AnimationKey &a = k[i - 1], &b = k[i];
      float span = b.time - a.time;
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return {t, Vec2::lerp(a.scale, b.scale, f), Vec2::lerp(a.offset, b.offset, f), lerp(a.alpha, b.alpha, f)};
    }
  return k.back();
}

void Animator::applyAt(float t) {
  if (activeKeys().empty()) return;
  AnimationKey k = sample(t);
  Transform& tr = transform();
  tr.setLocalScale({restScale_.x * k.scale.x, restScale_.y * k.scale.y, restScale_.z});
  // The offset is not multiplied by the rest scale, and z keeps its resting value.
  tr.setLocalPosition(restPosition_ + Vec3{k.offset.x * offsetScale, k.offset.y * offsetScale, 0});
  fades_.set(object(), k.alpha);
}

void Animator::rebind() {
  // While inactive there is nothing to pose; becoming active restarts the clip anyway.
  if (!isActiveAndEnabled()) {
    time_ = 0;
    playing_ = false;
    return;
  }
  if (bound_) {
    // Measure the rest pose from where the last binding left the object.
    transform().setLocalScale(restScale_);
    transform().setLocalPosition(restPosition_);
  }
  restScale_ = transform().localScale();
  restPosition_ = transform().localPosition();
  bound_ = true;
  time_ = 0;
  playing_ = !activeKeys().empty();
  if (activeKeys().empty() && keys.empty()) Log::warning(object().path() + ": Animator: unknown clip \"" + clip + "\"");
  // Posing at once keeps the object from staying at its full resting look until the next update.
  applyAt(0);
}

void Animator::onEnable() {
  // Dropping the old binding makes rebind() measure the pose the object has now instead of
  // restoring an earlier one.
  bound_ = false;
  rebind();
}

// The fade alpha is left as the clip last set it.
void Animator::onDisable() {
  if (!bound_) return;
  transform().setLocalScale(restScale_);
  transform().setLocalPosition(restPosition_);
  bound_ = false;
  playing_ = false;
}

void Animator::update() {
  if (!playing_) return;
  time_ += (unscaledTime ? Time::unscaledDelta : Time::delta) * speed;
  float len = clipLength();
  if (time_ >= len) {
    if (loop && len > 0) {
      // Keeps the overshoot so a loop stays in step: "pulse" at 0.85 s continues from 0.05 s.
      time_ = std::fmod(time_, len);
    } else {
      // Clamping makes the last pose exactly the final key, however long the frame was.
      time_ = len;
      playing_ = false;
    }
  }
  applyAt(time_);
}

}  // namespace tb

using tb::AnimationKey;
using tb::Animator;

TB_COMPONENT(Animator) {
  // Custom readers return an empty string on success and the error text otherwise.
  type.custom("clip",
                [](Animator& a, const tb::Json& j, tb::BindContext&) -> std::string {
                  if (!j.is_string()) return "expected a clip name";
                  if (!Animator::builtinClip(j.get<std::string>()))
                    return "unknown clip \"" + j.get<std::string>() + "\" (one of: pop, popUp, pulse, fadeIn, fadeOut)";
                  a.clip = j.get<std::string>();
                  return "";
                })
      .custom("keys",
              [](Animator& a, const tb::Json& j, tb::BindContext& ctx) -> std::string {
                if (!j.is_array()) return "expected a list of keys {\"time\", \"scale\", \"offset\", \"alpha\"}";
                a.keys.clear();
                float last = -1;
                for (size_t i = 0; i < j.size(); ++i) {
                  const auto& e = j[i];
                  std::string where = "key " + std::to_string(i) + ": ";
                  if (!e.is_object()) return where + "expected an object";
                  // Fields left out keep the key's defaults, time 0 included, so a key without a
                  // time after one at 0.3 is rejected below.
                  AnimationKey k;
                  for (auto& [name, value] : e.items()) {
                    std::string err;
                    if (name == "time") err = tb::FieldReader<float>::read(value, k.time, ctx);
                    else if (name == "scale") err = tb::FieldReader<tb::Vec2>::read(value, k.scale, ctx);
                    else if (name == "offset") err = tb::FieldReader<tb::Vec2>::read(value, k.offset, ctx);
                    else if (name == "alpha") err = tb::FieldReader<float>::read(value, k.alpha, ctx);
                    else err = "unknown field \"" + std::string(name) + "\" (time, scale, offset, alpha)";
                    if (!err.empty()) return where + std::string(name) + ": " + err;
                  }
                  // sample() and clipLength() rely on this order; equal times are allowed.
                  if (k.time < last) return where + "times must not decrease";
                  last = k.time;
                  a.keys.push_back(k);
                }
                return "";
              })
      .field("loop", &Animator::loop)
      .field("unscaledTime", &Animator::unscaledTime)
      .field("speed", &Animator::speed)
      .field("offsetScale", &Animator::offsetScale)
      .method("rebind", &Animator::rebind);
}
