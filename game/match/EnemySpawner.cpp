/*
 * Builds a pool of inactive fighter copies up front and then releases them one at a time.
 * preparePool draws a random template for each slot and keeps the copy's "CenterPoint"; spawnNext
 * walks the slots in order through count, places the fighter at the spawn point farthest from the
 * player, settles its layer and wakes it. The pool therefore has to be prepared before the first
 * spawn, and count must still be below the pool size when spawnNext runs.
 */
#include "game/match/EnemySpawner.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/fighter/EnemyMovement.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/SetupScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/fx/CameraScript.h"

void EnemySpawner::preparePool(bool resetLimbs) {
  count = 0;
  // A negative maxEnemy gives an empty pool. Slots that get no copy or no "CenterPoint" stay null,
  // and spawnNext passes over them.
  transEnemy.assign(static_cast<size_t>(std::max(maxEnemy, 0)), {});
  for (auto& slot : transEnemy) {
    if (enemies.empty()) break;
    tb::SceneObject* copy = object().runtime().instantiate(enemies[static_cast<size_t>(randomIndex(static_cast<int>(enemies.size())))]);
    if (!copy) continue;
    tb::SceneObject* center = copy->findChild("CenterPoint");
    slot = center;
    if (center)
      if (EnemyMovement* brain = center->getComponentInParent<EnemyMovement>()) brain->startUp();
    if (resetLimbs)
      for (SwapColorOnHit* limb : copy->getComponentsInChildren<SwapColorOnHit>(true)) {
        limb->offCalls();
        limb->startUp();
      }
    copy->setActive(false);
  }
  numberEnemyTime = 1;
}

tb::Vec3 EnemySpawner::positionSpwan(tb::Vec3 player) {
  indexMax = 0;
  float best = -1;
  for (size_t i = 0; i < posSpawn.size(); ++i) {
    const tb::SceneObject* point = posSpawn[i].get();
    if (!point) continue;
    const float d = (point->transform().position() - player).length();
    // The strict comparison keeps the earlier of two equally distant points: distances 3, 8, 8
    // choose index 1.
    if (d > best) {
      best = d;
      indexMax = static_cast<int>(i);
    }
  }
  const tb::SceneObject* chosen = posSpawn.empty() ? nullptr : posSpawn[static_cast<size_t>(indexMax)].get();
  return chosen ? chosen->transform().position() : transform().position();
}

namespace {
// Copies of one template share its layer, and the limbs of one layer pass through each other,
// so a fighter coming in takes an enemy layer that no standing enemy is on.
void takeFreeLayer(tb::SceneObject& fighter) {
  auto* setup = fighter.getComponent<SetupScript>();
  if (!setup) return;
  std::vector<int> taken;
  for (tb::SceneObject* other : fighter.runtime().findAllWithTag("Enemy")) {
    auto* health = other->getComponent<HealthScript>();
    auto* otherSetup = other->getComponent<SetupScript>();
    // The dead do not hold their layer, so it can be reused while the body is still in the scene.
    if (other != &fighter && otherSetup && !(health && health->deathed))
      taken.push_back(tb::Layers::index(otherSetup->fix_nameOfLayer));
  }
  auto isTaken = [&](int layer) { return std::find(taken.begin(), taken.end(), layer) != taken.end(); };
  if (!isTaken(tb::Layers::index(setup->fix_nameOfLayer))) return;
  for (int n = 1;; ++n) {
    const std::string name = "Enemy" + std::to_string(n);
    const int layer = tb::Layers::index(name);
    // The numbered names have run out, so the fighter keeps the layer it shares.
    if (layer < 0) return;
    if (!isTaken(layer)) return setup->moveToLayer(layer, name);
  }
}
}  // namespace

void EnemySpawner::spawnNext(tb::Vec3 player) {
  tb::SceneObject* center = transEnemy[static_cast<size_t>(count)].get();
  // Advanced before the checks, so an empty slot is used up rather than tried again on the next
  // call.
  ++count;
  tb::SceneObject* fighter = center ? center->parent() : nullptr;
  if (!fighter || fighter->destroyed()) return;
  fighter->transform().setPosition(positionSpwan(player));
  takeFreeLayer(*fighter);
  fighter->setActive(true);
  if (CameraScript::Instance) CameraScript::Instance->addNewEnemies(numberEnemyTime, {tb::Ref<tb::SceneObject>(center)});
}

tb::Routine EnemySpawner::delay_resetBlocked() {
  co_await tb::waitRealSeconds(1.0);
  blocked = false;
}

int EnemySpawner::randomIndex(int n) { return tb::Random::range(0, n); }
