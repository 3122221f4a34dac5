#pragma once
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/fx/SkillTextManager.h"
#include "game/fx/TitleSkillEffect.h"
#include "tests/support/TestWorld.h"

namespace fightertest {

using namespace tb;

// The player and two enemies of different kinds (so on different layers), far apart in a
// world without gravity, so nothing touches unless a test says so.
struct Fighters {
  test::TestWorld world{50.0};
  SceneObject* player = nullptr;
  SceneObject* enemy = nullptr;
  SceneObject* other = nullptr;  // a second enemy

  explicit Fighters(bool secondEnemy = true, Vec3 playerAt = {-15, -10, 0}, Vec3 enemyAt = {15, -10, 0}) {
    world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    player = world.instantiate("fighters/Player", playerAt);
    enemy = world.instantiate("fighters/Enemy", enemyAt);
    if (secondEnemy) other = world.instantiate("fighters/EnemyQuick", {15, 12, 0});
    world.step(1);
  }

  static SwapColorOnHit* limb(SceneObject* fighter, const char* name) {
    SceneObject* o = fighter->findChild(name);
    return o ? o->getComponent<SwapColorOnHit>() : nullptr;
  }
  static HealthScript* health(SceneObject* fighter) { return fighter->getComponent<HealthScript>(); }
  static MovementScript* movement(SceneObject* fighter) { return fighter->getComponent<MovementScript>(); }
};

// The first sprite of a limb that takes the hit colours.
inline SpriteRenderer* look(const SwapColorOnHit* limb) {
  for (SpriteRenderer* s : limb->spr)
    if (!s->object().compareTag("BLOCKCOLOR")) return s;
  return nullptr;
}

// A contact as the physics would report it to `own`: the other object's collider, one
// point halfway between the two objects.
inline Collision touching(SceneObject& own, SceneObject& other) {
  Collision c;
  c.collider = other.getComponent<Collider>();
  c.body = other.getComponentInParent<RigidBody>();
  c.ownCollider = own.getComponent<Collider>();
  c.ownBody = own.getComponent<RigidBody>();
  c.contactCount = 1;
  c.contacts[0].point = (own.transform().position().xy() + other.transform().position().xy()) * 0.5f;
  return c;
}

// A pop-up text pool with plain slots, so a test can read what was shown.
struct PopUps {
  SkillTextManager* manager = nullptr;
  std::vector<TitleSkillEffect*> slots;

  explicit PopUps(test::TestWorld& world, int count = 4) {
    SceneObject* root = world.create("PopUps");
    manager = root->addComponent<SkillTextManager>();
    world.step(1);  // its start builds an empty pool from no template
    for (int i = 0; i < count; ++i) {
      SceneObject* slot = world.create("Slot" + std::to_string(i), root);
      slots.push_back(slot->addComponent<TitleSkillEffect>());
      slot->setActive(false);
      manager->Gos.emplace_back(slot);
    }
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (TitleSkillEffect* s : slots)
      if (s->object().activeSelf()) out.push_back(s->shown);
    return out;
  }
};

}  // namespace fightertest
