/*
 * Measures how fast one blow on the player's torso throws its body, and compares a punch, a sword
 * and a bullet on that speed. Each measurement builds its own Arena, so no speed, damage or joint
 * carries over. The contact is handed straight to the torso's collision handler, then the physics
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/fighter/HealthScript.h"
#include "game/weapons/BulletPoolingManager.h"
#include "tests/weapons/WeaponFixture.h"

using namespace tb;
using fightertest::Fighters;
using weapontest::Arena;

namespace {

enum class Striker { Punch, Sword, Bullet };

// The player's body speed a tenth of a second after one blow on its torso from the enemy's side.
float knockback(Striker how) {
  Arena a;
  SwapColorOnHit* torso = Fighters::limb(a.player, "1Quad_Nect ");
  SceneObject* striker = nullptr;
  if (how == Striker::Punch) {
    striker = &Fighters::limb(a.enemy, "2Quad_Hand_Left (1)")->object();
  } else if (how == Striker::Sword) {
    striker = &a.held("Sword", a.enemy)->object();
  } else {
    // The pool stands far above both fighters. Its size is set before the step, because the bullet
    // is read from the pool right after it.
    SceneObject* pool = a.world.instantiate("weapons/BulletPool", {0, 30, 0});
    pool->getComponent<BulletPoolingManager>()->numberBullet = 1;
    a.world.step(1);
    striker = pool->getComponent<BulletPoolingManager>()->go[0];
    striker->setActive(true);
  }
  RigidBody* body = Fighters::movement(a.player)->rigi2d.get();
  // Any leftover motion would be counted as knockback.
  body->setVelocity({0, 0});
  Collision c = fightertest::touching(torso->object(), *striker);
  c.contacts[0].point = torso->transform().position().xy() + Vec2{0.3f, 0};
  torso->onCollisionEnter(c);
  EXPECT_EQ(Fighters::health(a.player)->dame, 1);
  a.world.step(5);
  return body->velocity().length();
}

TEST(Knockback, AWeaponOrABulletThrowsAFighterAsFarAsAPunch) {
  float punch = knockback(Striker::Punch);
  float sword = knockback(Striker::Sword);
  float bullet = knockback(Striker::Bullet);
  std::printf("knockback speed 0.1 s after a blow on the torso: punch %.2f m/s, sword %.2f m/s, bullet %.2f m/s\n",
              punch, sword, bullet);
  // Without this floor a punch of zero would let the ratio checks pass on no movement at all. With
  // a punch of 4 m/s the sword must land between 3.6 and 8.
  EXPECT_GT(punch, 1.0f);
  EXPECT_GE(sword, 0.9f * punch);
  EXPECT_GE(bullet, 0.9f * punch);
  EXPECT_LE(sword, 2.0f * punch) << "a weapon hits harder in play through its mass, not through its rule";
}

}  // namespace
