/*
 * Runs particle systems through bursts, steady emission, stopping, reactivation and both clocks,
 * and counts the living particles. Playing and stopped are separate states: once the cycle ends or
 * stop() is called the system no longer emits, but it counts as stopped only when its last
 * particle is gone.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

class Particles : public ::testing::Test {
 protected:
  ParticleSystem* make(bool playOnEnable = true) {
    SceneObject* o = world.create("Effect");
    // Kept inactive while the fields are set, so that enabling it starts an effect that already
    // has its burst, duration and lifetimes.
    o->setActive(false);
    auto* p = o->addComponent<ParticleSystem>();
    p->playOnEnable = playOnEnable;
    p->duration = 0.2f;
    p->bursts = {{0, 12}};
    p->lifetime = {0.3f, 0.5f};
    o->setActive(true);
    return p;
  }
  TestWorld world{50};
};

TEST_F(Particles, BurstThenStoppedAfterTheLastParticleDies) {
  ParticleSystem* p = make();
  EXPECT_FALSE(p->isStopped()) << "plays on enable";
  world.step();
  EXPECT_EQ(p->particleCount(), 12u);
  // The cycle lasts 0.2 s, but the shortest lifetime is 0.3 s, so particles outlive it.
  world.step(10);  // 0.22 s: the cycle is over, particles live on
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isStopped());
  EXPECT_GT(p->particleCount(), 0u);
  world.step(15);  // past the longest lifetime
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_TRUE(p->isStopped());
}

TEST_F(Particles, StopWithClearEmptiesAtOnceAndPlainStopLetsThemLive) {
  ParticleSystem* p = make();
  world.step();
  p->stop();
  EXPECT_EQ(p->particleCount(), 12u);
  EXPECT_FALSE(p->isStopped());
  p->stop(true);
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_TRUE(p->isStopped());
}

TEST_F(Particles, ReactivationClearsAndReplays) {
  ParticleSystem* p = make();
  world.step(2);
  p->object().setActive(false);
  p->object().setActive(true);
  // Activation clears at once, while the new burst waits for the next frame.
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_TRUE(p->isPlaying());
  world.step();
  EXPECT_EQ(p->particleCount(), 12u) << "the burst fires again";
}

TEST_F(Particles, RateLoopAndTheCapOnParticles) {
  ParticleSystem* p = make(false);
  p->bursts.clear();
  p->rateOverTime = 100;
  p->loop = true;
  // Far longer than the test, so no particle dies and the count equals what was emitted.
  p->lifetime = {10, 10};
  p->maxParticles = 50;
  p->play();
  world.step(20);  // 0.4 s at 100 per second, over two cycles
  EXPECT_NEAR(static_cast<double>(p->particleCount()), 40.0, 1.0);
  // 0.8 s would give 80 particles, so the cap of 50 decides.
  world.step(20);
  EXPECT_EQ(p->particleCount(), 50u);
  EXPECT_TRUE(p->isPlaying()) << "a looping system keeps playing";
}

TEST_F(Particles, ScaledClockFreezesAtTimeScaleZeroAndTheRealClockDoesNot) {
  ParticleSystem* scaled = make();
  ParticleSystem* real = make();
  real->unscaledTime = true;
  world.step();
  world.setTimeScale(0);
  // 40 frames are 0.8 s on the real clock, longer than the longest lifetime of 0.5 s.
  world.step(40);
  EXPECT_EQ(scaled->particleCount(), 12u);
  EXPECT_TRUE(real->isStopped());
}

TEST_F(Particles, GravityAndSpeedMoveParticles) {
  ParticleSystem* p = make(false);
  p->speed = {0, 0};
  p->gravity = {0, -10};
  p->lifetime = {5, 5};
  p->emit(1);
  p->simulate(0.5f);
  ASSERT_EQ(p->particleCount(), 1u);
  // From rest, 0.5 s at -10 gives -5. The exact fall is 10 * 0.25 / 2 = 1.25, and the bound of -1
  // leaves room for the way steps are summed.
  EXPECT_NEAR(p->particles()[0].velocity.y, -5, 1e-4f);
  EXPECT_LT(p->particles()[0].position.y, -1.0f);
}

}  // namespace
}  // namespace tb::test
