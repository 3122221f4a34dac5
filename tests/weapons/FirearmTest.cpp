/*
 * Fires pistols in a simulated arena and checks when their bullets appear, then drives the bullet
 * pool directly to check reuse, flight and hits. Range adds a pool to the arena, armed() supplies
 * a gun that counts as held, and watch() steps frame by frame and notes the clock whenever more
 * bullets are active than before. The clocks are static values of Time, so a test reads its
 * starting moment just before it begins to watch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/fighter/HealthScript.h"
#include "game/weapons/BulletPistol.h"
#include "game/weapons/BulletPoolingManager.h"
#include "game/weapons/PistolWeaponScript.h"
#include "tests/weapons/WeaponFixture.h"

using namespace tb;
using fightertest::Fighters;
using weapontest::Arena;

namespace {

// The arena with the scene's bullet pool, made when the scene starts.
struct Range : Arena {
  BulletPoolingManager* pool = nullptr;
  // The bullet count has to be written before the step, because the pool makes its bullets when it
  // starts in that frame.
  explicit Range(int bullets = 40) {
    SceneObject* o = world.instantiate("weapons/BulletPool", {0, 30, 0});
    pool = o->getComponent<BulletPoolingManager>();
    pool->numberBullet = bullets;
    world.step(1);
  }
  // A bullet is in flight exactly while its object is active; a spent one is switched off but
  // stays in the pool.
  int flying() const {
    int n = 0;
    for (SceneObject* b : pool->go) n += b->activeSelf() ? 1 : 0;
    return n;
  }
  int sounds() {
    return AudioSystem::of(world.runtime())->silent()->count(AudioEventKind::PlayOneShot, "shot");
  }
  // A firearm far from everything that counts as held, with a known rhythm.
  PistolWeaponScript* armed(const std::string& kind, float timeShoot) {
    StickWeaponScript* w = weapon(kind, {0, 60, 0});
    world.step(1);
    auto* gun = w->object().getComponent<PistolWeaponScript>();
    gun->timeShoot = timeShoot;
    // Set last, after the weapon's first frame and the new timeShoot, so the rhythm is counted
    // from the moment this returns.
    w->used = true;
    return gun;
  }
};

// Steps until `count` bullets have been launched or `limit` frames passed; returns the scaled
// and real times of each launch.
struct Launches {
  std::vector<double> scaled, real;
};
// Launches are seen as rises above the highest count so far, so bullets must stay active while
// watched: one spent in the meantime would hide the next launch. Times are exact to a frame. If
// the limit is reached the result is shorter than `count`, which is why callers check its size
// before indexing.
Launches watch(Range& r, int count, int limit) {
  Launches out;
  int seen = r.flying();
  for (int i = 0; i < limit && static_cast<int>(out.scaled.size()) < count; ++i) {
    r.world.step(1);
    for (int now = r.flying(); seen < now; ++seen) {
      out.scaled.push_back(Time::time);
      out.real.push_back(Time::realtime);
    }
  }
  return out;
}

TEST(Firearm, APistolFiresOnItsRhythmOfScaledTimeEachBulletNineTenthsAfterItsSequenceStarts) {
  Range r;
  PistolWeaponScript* gun = r.armed("Pistol", 1.3f);
  double armedAt = Time::time;
  Launches l = watch(r, 2, 400);
  ASSERT_EQ(l.scaled.size(), 2u);
  const double frame = r.world.frameSeconds();
  // The timer must pass 1.3 s, then the sequence takes 0.9 s and a frame.
  EXPECT_NEAR(l.scaled[0] - armedAt, 1.3 + 0.9 + frame, 2.5 * frame);
  // Both shots trail the start of their sequence by the same 0.9 s, so that delay cancels out. A
  // gap of 1.3 s and not 2.2 s also means the timer keeps running while a sequence plays.
  EXPECT_NEAR(l.scaled[1] - l.scaled[0], 1.3 + frame, 2.5 * frame) << "one sequence per pass of the timer";
  EXPECT_EQ(r.sounds(), 2);
  EXPECT_FALSE(gun->sprMuzz->object().activeSelf()) << "the flash shows only around the shot";
}

TEST(Firearm, SlowMotionStretchesTheRhythmAndPauseStopsIt) {
  Range r;
  r.armed("Pistol", 1.3f);
  r.world.setTimeScale(0.0f);
  r.world.advanceRealTime(5.0);
  EXPECT_EQ(r.flying(), 0) << "paused: no shot at all";
  r.world.setTimeScale(0.5f);
  double from = Time::realtime;
  Launches l = watch(r, 1, 600);
  ASSERT_EQ(l.real.size(), 1u);
  // At half speed 2.2 scaled seconds take 4.4 real ones. Counting from after the pause also shows
  // that the five paused seconds added nothing to the timer.
  EXPECT_NEAR(l.real[0] - from, (1.3 + 0.9) / 0.5, 0.12);
}

TEST(Firearm, AMachinePistolFiresABurstOfThreeATenthApartWithOneSound) {
  Range r;
  PistolWeaponScript* gun = r.armed("MachinePistol", 1.3f);
  ASSERT_TRUE(gun->MAC10);
  Launches l = watch(r, 3, 300);
  ASSERT_EQ(l.scaled.size(), 3u);
  EXPECT_NEAR(l.scaled[1] - l.scaled[0], 0.1, 0.03);
  EXPECT_NEAR(l.scaled[2] - l.scaled[1], 0.1, 0.03);
  EXPECT_EQ(r.sounds(), 1);
  // Read in the very frame of the third launch, before the flash has had time to go out.
  EXPECT_TRUE(gun->sprMuzz->object().activeSelf()) << "the flash lasts the whole burst";
  r.world.advanceRealTime(0.12);
  EXPECT_FALSE(gun->sprMuzz->object().activeSelf());
}

TEST(Firearm, AFreeFirearmKeepsItsTimerAndADroppedOneFinishesItsSequence) {
  Range r;
  PistolWeaponScript* gun = r.armed("Pistol", 1.3f);
  r.world.advanceRealTime(1.0);
  float kept = gun->timer;
  gun->Stick->used = false;
  r.world.advanceRealTime(3.0);
  EXPECT_FLOAT_EQ(gun->timer, kept);
  EXPECT_EQ(r.flying(), 0);

  gun->Stick->used = true;
  r.world.advanceRealTime(0.4);  // passes 1.3 s: the sequence starts
  // Let go about a tenth of a second into the sequence, well before its bullet is due at 0.9 s;
  // the shot must still come.
  gun->Stick->used = false;
  Launches l = watch(r, 1, 100);
  EXPECT_EQ(l.scaled.size(), 1u);
}

TEST(BulletPool, TheSceneMakesEveryBulletAtStartAndAShotOnlySwitchesOneOn) {
  Range r(5);
  ASSERT_EQ(r.pool->go.size(), 5u);
  ASSERT_EQ(BulletPoolingManager::Instance, r.pool);
  size_t objects = r.world.runtime().objectCount();
  // No frame passes between these calls, so no bullet can be spent and freed before the sixth
  // request.
  for (int i = 0; i < 6; ++i) r.pool->_ChooseBullet({0, 40, 0}, {1, 0});
  EXPECT_EQ(r.flying(), 5) << "the sixth shot finds no free bullet";
  for (SceneObject* b : r.pool->go) b->setActive(false);
  for (int round = 0; round < 20; ++round) {
    r.pool->_ChooseBullet({0, 40, 0}, {1, 0});
    r.world.step(1);
    // Freeing the first bullet makes it the one chosen again, so twenty shots run through a pool
    // of five without using it up.
    r.pool->go[0]->setActive(false);
  }
  EXPECT_EQ(r.world.runtime().objectCount(), objects) << "no bullet is ever made after the start";
  EXPECT_EQ(r.pool->go.size(), 5u);
}

TEST(BulletPool, ABulletFacesItsDirectionAndFliesAtItsSpeedOfScaledTime) {
  Range r(2);
  r.pool->_ChooseBullet({0, 40, 0}, {0, -1});
  SceneObject* b = r.pool->go[0];
  BulletPistol* bullet = r.pool->bulletPistol[0];
  EXPECT_NEAR(b->transform().rotation(), -90.0f, 1e-3f);
  EXPECT_TRUE(bullet->shooted);
  r.world.setTimeScale(0.5f);
  r.world.step(25);
  float travelled = 40.0f - b->transform().position().y;
  // The 25 frames count as half a second, and the time scale halves that again: 0.25 s of flight.
  // The tolerance is 0.05 s of flight, five frames at this speed.
  EXPECT_NEAR(travelled, bullet->moveSpeed * 0.5f * 0.5f, bullet->moveSpeed * 0.05f);
  EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-3f);
}

TEST(BulletPool, APlatformOrALimbSpendsTheBulletAndThePoolReusesIt) {
  Range r(3);
  // Made before any shot, so that the hit's message at the end can be found among those shown.
  fightertest::PopUps popUps(r.world);
  SceneObject* floor = r.world.create("Floor");
  floor->tag = "platform";
  floor->setLayer(Layers::index("Platform"));
  floor->transform().setPosition({0, 20, 0});
  floor->addComponent<BoxCollider>()->setSize({10, 1});

  r.pool->_ChooseBullet({0, 26, 0}, {0, -1});
  SceneObject* first = r.pool->go[0];
  r.world.step(30);
  EXPECT_FALSE(first->activeSelf()) << "spent on the platform";
  EXPECT_FALSE(r.pool->bulletPistol[0]->shooted);

  // Fired at the enemy's torso: the limb judges it as a spike and spends it.
  SwapColorOnHit* body = Fighters::limb(r.enemy, "1Quad_Nect ");
  Vec2 at = body->transform().position().xy();
  // Starts six units to the left of the torso and flies right, straight at it.
  r.pool->_ChooseBullet(Vec3(at + Vec2{-6, 0}), {1, 0});
  // All three bullets are free by now, and the search takes the first in pool order, the one the
  // platform spent.
  EXPECT_EQ(r.pool->go[0], first);
  EXPECT_TRUE(first->activeSelf()) << "the first free bullet is reused";
  r.world.step(30);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_GE(Fighters::health(r.enemy)->dame, 1);
  bool shown = false;
  for (const std::string& s : popUps.shown()) shown |= s.find("BULLET") != std::string::npos;
  EXPECT_TRUE(shown);
}

}  // namespace
