/*
 * Animates one property of an object by advancing a clock and writing a blended value on each
 * update. update() turns elapsed time into progress(), evaluate() shapes that into a fraction, and
 * apply() writes it to the transform or the fade tree. Content tweens are played and stopped in
 * place, while those made by start() are destroyed once they finish or are cancelled; fromCode_
 * tells the two apart.
 */
#include "engine/render/Tween.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Fadable.h"

TB_ENUM_NAMES(tb::Tween::Kind, "Move", "Scale", "Rotate", "Fade");
TB_ENUM_NAMES(tb::Tween::Clock, "Scaled", "Real");
TB_ENUM_NAMES(tb::Tween::Loop, "Once", "Restart", "PingPong");

namespace tb {

float Tween::progress() const {
  // Without a length the tween is a step: 0 until the delay has passed, 1 from then on.
  if (duration <= 0) return elapsed_ >= delay ? 1.0f : 0.0f;
  return std::clamp((elapsed_ - delay) / duration, 0.0f, 1.0f);
}

float Tween::evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  if (curve.empty()) return ease(easing, t);
  if (t <= curve.front().x) return curve.front().y;
  // Takes the first key at or past t and blends from the key before it. With keys (0, 0), (0.5,
  // 1), (1, 0), t = 0.25 lies halfway along the first span and gives 0.5.
  for (size_t i = 1; i < curve.size(); ++i)
    if (t <= curve[i].x) {
      float span = curve[i].x - curve[i - 1].x;
      float f = span > 0 ? (t - curve[i - 1].x) / span : 1.0f;
      return curve[i - 1].y + (curve[i].y - curve[i - 1].y) * f;
    }
  return curve.back().y;
}

void Tween::apply(float e) {
  Transform& t = transform();
  // The fraction may leave 0..1 when a curve does, and the value then overshoots: 0 to 10 at 1.2
  // gives 12.
  Vec3 v = from + (to - from) * e;
  switch (kind) {
    case Kind::Move: t.setLocalPosition(v); break;
    case Kind::Scale: t.setLocalScale(v); break;
    case Kind::Rotate: t.setLocalRotation(v.x); break;
    case Kind::Fade: fades_.set(object(), v.x); break;
  }
}

void Tween::play() {
  if (progress() >= 1.0f && loop == Loop::Once) elapsed_ = 0;
  playing_ = true;
}

void Tween::resetToBeginning() {
  elapsed_ = 0;
  forward_ = true;
  playing_ = false;
  // Applied at once, so the object already shows its start value during the delay.
  apply(evaluate(0));
}

void Tween::restart() {
  resetToBeginning();
  playing_ = true;
}

void Tween::cancel() {
  playing_ = false;
  if (fromCode_ && !destroyed()) object().runtime().destroy(this);
}

void Tween::onEnable() {
  // A code tween goes on from where it was when its object is enabled again.
  if (playOnEnable && !fromCode_) restart();
}

void Tween::update() {
  if (!playing_) return;
  elapsed_ += clock == Clock::Real ? Time::unscaledDelta : Time::delta;
  if (elapsed_ < delay) return;
  float p = progress();
  apply(evaluate(forward_ ? p : 1.0f - p));
  if (p < 1.0f) return;
  if (loop != Loop::Once) {
    // Time past the end carries over into the next round: delay 0.5, duration 1 and elapsed 1.6
    // leave 0.6. The result is never below the delay, so the delay is waited out only once.
    elapsed_ = delay + (duration > 0 ? std::fmod(elapsed_ - delay, duration) : 0.0f);
    if (loop == Loop::PingPong) forward_ = !forward_;
    return;
  }
  // Cleared before the callbacks, so a content tween restarted by one of them keeps playing.
  playing_ = false;
  // Read before the callbacks: one of them may cancel or replace this tween.
  bool remove = fromCode_;
  std::string message = onCompleteMessage;
  if (onComplete) {
    // Runs a copy, because the callback may assign a new onComplete while it is still executing.
    auto done = onComplete;
    done();
  }
  if (!message.empty() && !destroyed()) object().sendMessage(message);
  if (remove && !destroyed()) object().runtime().destroy(this);
}

Tween* Tween::start(SceneObject& o, Kind kind, Vec3 from, Vec3 to, float seconds, Ease e, Clock clock) {
  if (o.destroyed()) return nullptr;
  // Two code tweens of one kind would write the same property on each update. Content tweens are
  // left running.
  for (Tween* old : o.getComponents<Tween>())
    if (old->fromCode_ && old->kind == kind) old->cancel();
  auto* t = o.addComponent<Tween>();
  t->fromCode_ = true;
  t->kind = kind;
  t->from = from;
  t->to = to;
  t->duration = std::max(0.0f, seconds);
  t->easing = e;
  t->clock = clock;
  t->playing_ = true;
  return t;
}

Tween* Tween::move(SceneObject& o, Vec3 target, float s, Ease e, Clock c) {
  return start(o, Kind::Move, o.transform().localPosition(), target, s, e, c);
}

Tween* Tween::scale(SceneObject& o, Vec3 target, float s, Ease e, Clock c) {
  return start(o, Kind::Scale, o.transform().localScale(), target, s, e, c);
}

Tween* Tween::rotate(SceneObject& o, float degrees, float s, Ease e, Clock c) {
  float now = o.transform().localRotation();
  // The end may lie beyond a full turn: from 350 to 10 degrees it is 370, so the blend turns 20
  // degrees forward instead of 340 back.
  return start(o, Kind::Rotate, {now, 0, 0}, {now + deltaAngle(now, degrees), 0, 0}, s, e, c);
}

Tween* Tween::fade(SceneObject& o, float alpha, float s, Ease e, Clock c) {
  return start(o, Kind::Fade, {fadeAlphaInTree(o), 0, 0}, {std::clamp(alpha, 0.0f, 1.0f), 0, 0}, s, e, c);
}

void Tween::cancelAll(SceneObject& o) {
  for (Tween* t : o.getComponents<Tween>()) t->cancel();
}

}  // namespace tb

using tb::Tween;

TB_COMPONENT(Tween) {
  type.field("kind", &Tween::kind)
      .field("from", &Tween::from)
      .field("to", &Tween::to)
      .field("duration", &Tween::duration)
      .field("delay", &Tween::delay)
      .field("easing", &Tween::easing)
      .field("curve", &Tween::curve)
      .field("clock", &Tween::clock)
      .field("loop", &Tween::loop)
      .field("playOnEnable", &Tween::playOnEnable)
      .field("onCompleteMessage", &Tween::onCompleteMessage)
      .method("play", &Tween::play)
      .method("restart", &Tween::restart)
      .method("resetToBeginning", &Tween::resetToBeginning)
      .method("cancel", &Tween::cancel);
}
