#pragma once
#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/weapons/PickUpWeapon.h"
#include "game/weapons/StickWeaponScript.h"
#include "tests/fighter/FighterFixture.h"

namespace weapontest {

using namespace tb;

// The player and one enemy far apart in a world without gravity, and weapons from the real
// templates, loose where a test puts them.
struct Arena {
  test::TestWorld world{50.0};
  SceneObject* player = nullptr;
  SceneObject* enemy = nullptr;

  Arena() {
    physics()->setGravity({0, 0});
    player = world.instantiate("fighters/Player", {-15, -10, 0});
    enemy = world.instantiate("fighters/Enemy", {15, -10, 0});
    world.step(1);
  }

  PhysicsSystem* physics() { return world.runtime().system<PhysicsSystem>(); }
  static PickUpWeapon* hand(SceneObject* fighter, bool left) {
    return fighter->findChild(left ? "2Quad_Hand_Left" : "2Quad_Hand_Right")->getComponent<PickUpWeapon>();
  }
  StickWeaponScript* weapon(const std::string& kind, Vec3 at = {0, 10, 0}) {
    SceneObject* o = world.instantiate("weapons/" + kind, at);
    return o ? o->getComponent<StickWeaponScript>() : nullptr;
  }
  // The hand touching the weapon, as the physics reports a contact.
  static void touch(PickUpWeapon* hand, StickWeaponScript* weapon) {
    Collision c = fightertest::touching(hand->object(), weapon->object());
    hand->onCollisionEnter(c);
  }
  // A weapon already in a fighter's hand.
  StickWeaponScript* held(const std::string& kind, SceneObject* fighter, bool left = false) {
    StickWeaponScript* w = weapon(kind);
    touch(hand(fighter, left), w);
    world.step(1);
    return w;
  }
  bool collide(const std::string& a, const std::string& b) {
    return physics()->layersCollide(Layers::index(a), Layers::index(b));
  }
};

}  // namespace weapontest
