/*
 * Simulates and draws particles that move through world space independently of the object that
 * emitted them. On each update a time step goes to simulate(), which moves and ages the living
 * particles, drops the expired ones, then emits new ones for due bursts and the steady rate;
 * draw() turns the survivors into sprites. play() resets the cycle clock that simulate() advances,
 * and awake() has to seed the random stream before emit() draws from it. The last part binds JSON
 * content to the public fields.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Painter.h"
#include "engine/render/SortingLayers.h"

namespace tb {

float ParticleSystem::random01() {
  // xorshift64*: effects have their own stream, so they never shift the game's random numbers.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits of the product, divided by 2^24, fit a float exactly, so the result can be 0
  // but never reaches 1.
  return static_cast<float>((rng_ * 2685821657736338717ULL) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::awake() {
  // A zero state would stay zero through every shift and xor. Serials start at 1 and the
  // multiplier is odd, so the seed is nonzero and differs between systems.
  rng_ = 0x9E3779B97F4A7C15ULL * (serial() + 1);
  // Room at load, so a pooled effect's first play in a fight takes nothing from the heap.
  particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
  burstDone_.reserve(bursts.size());
}

void ParticleSystem::onEnable() {
  if (playOnEnable) {
    // Particles left from an earlier use go first, because play() keeps living ones.
    clear();
    play();
  }
}

void ParticleSystem::play() {
  playing_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  burstDone_.assign(bursts.size(), false);
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) clear();
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int n) {
  // Covers a maxParticles raised since awake(), growing the buffer once instead of step by step in
  // the loop.
  if (maxParticles > 0 && particles_.capacity() < static_cast<size_t>(maxParticles))
    particles_.reserve(static_cast<size_t>(maxParticles));
  const Vec2 origin = transform().position().xy();
  auto range = [this](Vec2 r) { return r.x + (r.y - r.x) * random01(); };
  // At the cap the rest of n is dropped, not queued; a zero or negative n emits nothing.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    // Spread is centred on direction: 90 with a spread of 60 gives angles from 60 up to 120
    // degrees.
    float a = (direction + (random01() - 0.5f) * spread) * kDegToRad;
    Vec2 dir{std::cos(a), std::sin(a)};
    // The square root spreads starts evenly over the disc's area; a plain random radius would
    // crowd them at the centre.
    float startR = radius > 0 ? radius * std::sqrt(random01()) : 0;
    float b = random01() * 2 * kPi;
    p.position = origin + Vec2{std::cos(b), std::sin(b)} * startR;
    p.velocity = dir * range(speed);
    // The floor keeps the lifetime above zero, since draw() divides by it.
    p.lifetime = std::max(0.01f, range(lifetime));
    p.size = range(startSize);
    p.rotation = range(startRotation);
    p.spin = range(angularVelocity);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  // The negated test also rejects NaN, which would otherwise spread into every position for good.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    // Clamped at zero so that a long step stops the particle instead of reversing it: drag 4 with
    // dt 0.5 gives a factor of 0, not -1.
    if (drag > 0) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // Runs before emission, so expired particles free room under maxParticles. The survivors keep
  // their order, and with it their drawing order among equals.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  const float before = elapsed_;
  elapsed_ += dt;
  // The burst list can change size after play(). Resizing the flags keeps the indexing valid but
  // marks every burst as unfired, so those already due go off in this step.
  if (burstDone_.size() != bursts.size()) burstDone_.assign(bursts.size(), false);
  for (size_t i = 0; i < bursts.size(); ++i)
    if (!burstDone_[i] && bursts[i].time <= elapsed_) {
      burstDone_[i] = true;
      emit(bursts[i].count);
    }
  if (rateOverTime > 0) {
    // Carries the fraction of a particle between steps: at 10 per second and dt 0.016 the debt
    // grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12. Without loop,
    // only the part of the step inside the duration counts.
    emitDebt_ += rateOverTime * (loop ? dt : std::min(dt, std::max(0.0f, duration - before)));
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
  }
  if (elapsed_ >= duration) {
    if (loop && duration > 0) {
      // Keeps the overshoot so that cycles don't drift: 1.05 in a 1 second cycle becomes 0.05. A
      // zero duration takes the other branch, as fmod by zero gives NaN.
      elapsed_ = std::fmod(elapsed_, duration);
      burstDone_.assign(bursts.size(), false);
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::update() { simulate(unscaledTime ? Time::unscaledDelta : Time::delta); }

void ParticleSystem::draw(Painter& painter) {
  if (particles_.empty()) return;
  // The name lookup is repeated only when the sprite name changes; an unknown name falls back to
  // SoftDot.
  if (sprite != resolvedSprite_) {
    resolvedSprite_ = sprite;
    spriteId_ = Sprites::find(sprite).value_or(SpriteId::SoftDot);
  }
  DrawOrder order = DrawOrder::world(sortingLayer, orderInLayer);
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = Color::lerp(startColor, endColor, t);
    c.a *= opacity;
    if (c.a <= 0) continue;
    // endSize multiplies the particle's own size: 0.4 with endSize 0.5 is drawn at 0.3 halfway
    // through its life.
    float s = p.size * lerp(1.0f, endSize, t);
    painter.sprite(spriteId_, p.position, {s, s}, p.rotation, c, order);
  }
}

}  // namespace tb

using tb::ParticleBurst;
using tb::ParticleSystem;

namespace tb {
template <>
struct FieldReader<ParticleBurst> {
  // Returns an empty string on success, else the error text. The burst is written only after both
  // values pass, so a failed read leaves it unchanged; a missing time means 0.
  static std::string read(const Json& j, ParticleBurst& b, BindContext&) {
    if (!j.is_object() || !j.contains("count")) return "expected {\"time\": seconds, \"count\": n}";
    int64_t count = 0;
    if (!readWhole(j["count"], 0, kMaxContentCount, count)) return "count: " + wholeRangeText(0, kMaxContentCount);
    float time = 0;
    if (j.contains("time") && !readFloat(j["time"], time)) return "time: expected a finite number";
    b.count = static_cast<int>(count);
    b.time = time;
    return "";
  }
};
}  // namespace tb

TB_COMPONENT(ParticleSystem) {
  type.field("playOnEnable", &ParticleSystem::playOnEnable)
      .field("loop", &ParticleSystem::loop)
      .field("duration", &ParticleSystem::duration)
      .field("bursts", &ParticleSystem::bursts)
      .field("rateOverTime", &ParticleSystem::rateOverTime)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("startSize", &ParticleSystem::startSize)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("angularVelocity", &ParticleSystem::angularVelocity)
      .field("direction", &ParticleSystem::direction)
      .field("spread", &ParticleSystem::spread)
      .field("radius", &ParticleSystem::radius)
      .field("gravity", &ParticleSystem::gravity)
      .field("drag", &ParticleSystem::drag)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("endSize", &ParticleSystem::endSize)
      .field("maxParticles", &ParticleSystem::maxParticles, 0, tb::kMaxContentCount)
      .field("unscaledTime", &ParticleSystem::unscaledTime)
      .custom("sprite",
              [](ParticleSystem& p, const tb::Json& j, tb::BindContext&) -> std::string {
                if (!j.is_string()) return "expected a sprite name";
                std::string e = tb::Sprites::check(j.get<std::string>());
                // The name is stored only if the check passes, so a bad one keeps the previous
                // sprite and reports the error.
                if (e.empty()) p.sprite = j.get<std::string>();
                return e;
              })
      .custom("sortingLayer",
              [](ParticleSystem& p, const tb::Json& j, tb::BindContext&) -> std::string {
                if (!j.is_string()) return "expected a sorting layer name";
                std::string e = tb::SortingLayers::check(j.get<std::string>());
                if (e.empty()) p.sortingLayer = j.get<std::string>();
                return e;
              })
      .field("orderInLayer", &ParticleSystem::orderInLayer)
      .method("play", &ParticleSystem::play)
      .method("clear", &ParticleSystem::clear);
}
