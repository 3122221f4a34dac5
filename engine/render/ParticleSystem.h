#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprites.h"

namespace tb {

// A burst of `count` particles `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
};

// Emits sprite particles from its object's position: bursts and a steady rate during each
// `duration`-second cycle (repeated when `loop`), each particle living a random lifetime,
// flying at a random speed in a direction within `spread` degrees around `direction`,
// pulled by `gravity`, slowed by `drag`, its size and colour going from start to end values
// over its life. Particles live in world space. The clock is scaled time, or the real clock
// with `unscaledTime`. Ranges are [min, max].
class ParticleSystem : public Renderable {
 public:
  bool playOnEnable = true;
  bool loop = false;
  float duration = 1.0f;
  std::vector<ParticleBurst> bursts;
  float rateOverTime = 0;  // particles per second while playing
  Vec2 lifetime{0.4f, 0.8f};
  Vec2 speed{2, 5};
  Vec2 startSize{0.3f, 0.6f};
  Vec2 startRotation{0, 0};    // degrees
  Vec2 angularVelocity{0, 0};  // degrees per second
  float direction = 90;        // degrees, 0 = +x
  float spread = 360;          // degrees
  float radius = 0;            // particles start within this distance of the object
  Vec2 gravity{0, 0};          // world units per second squared
  float drag = 0;              // fraction of the velocity lost per second
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  float endSize = 1.0f;  // size multiplier at the end of life (1 at birth)
  int maxParticles = 256;
  bool unscaledTime = false;
  std::string sprite = "softDot";
  std::string sortingLayer = "Effects";
  int orderInLayer = 0;

  struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1, size = 1, rotation = 0, spin = 0;
  };

  // Starts a new cycle (particles already alive stay).
  void play();
  // Stops emitting; with clearParticles the live ones go too.
  void stop(bool clearParticles = false);
  // Removes every live particle.
  void clear();
  // Emits n particles now, playing or not.
  void emit(int n);
  bool isPlaying() const { return playing_; }
  // Not emitting and no particle alive.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void awake() override;
  void onEnable() override;
  void update() override;
  void draw(Painter& painter) override;

  // Advances by dt seconds (update() does this with the frame time of its clock).
  void simulate(float dt);

 private:
  float random01();

  std::vector<Particle> particles_;
  std::vector<bool> burstDone_;
  float elapsed_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  uint64_t rng_ = 0;
  SpriteId spriteId_ = SpriteId::SoftDot;
  std::string resolvedSprite_;
};

}  // namespace tb
