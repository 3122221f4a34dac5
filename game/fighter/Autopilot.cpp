/*
 * On every input step this measures from the player to the candidate enemies, keeps the nearest
 * and writes the unit direction to it as player one's axes. Candidates come from the roster and
 * the spawners, or from a tag search when there is no roster.
 */
#include "game/fighter/Autopilot.h"

#include <limits>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/EndlessModeManager.h"
#include "game/match/EnemiesManager.h"
#include "game/match/VikingSpawnEnemy.h"

using namespace tb;

void Autopilot::pollInput() {
  PlayerMovement* player = PlayerMovement::Instance;
  if (!player) return;
  Vec2 from = player->transform().position().xy();
  // Stays zero when no living enemy is found, so no old direction is carried over from an earlier
  // frame.
  Vec2 best{};
  float bestDistance = std::numeric_limits<float>::max();
  auto consider = [&](SceneObject* enemy) {
    // Accepts null because an emptied Ref or a missing parent() can be passed in.
    if (!enemy || !enemy->activeInHierarchy()) return;
    auto* health = enemy->getComponent<HealthScript>();
    // An enemy without a HealthScript still counts as a target; one known to be dead does not.
    if (health && health->deathed) return;
    Vec2 d = enemy->transform().position().xy() - from;
    if (d.length() < bestDistance) {
      bestDistance = d.length();
      best = d;
    }
  };
  // The roster knows the fighters; only a scene without one is searched.
  if (EnemiesManager* roster = EnemiesManager::Instance) {
    for (const Ref<SceneObject>& enemy : roster->enemies) consider(enemy.get());
    // the fighters a spawner brings in are not on the roster
    for (EnemySpawner* spawner : {static_cast<EnemySpawner*>(VikingSpawnEnemy::Instance_),
                                  static_cast<EnemySpawner*>(EndlessModeManager::Instance_)})
      if (spawner)
        for (const Ref<SceneObject>& center : spawner->transEnemy)
          if (center) consider(center->parent());
  } else {
    for (SceneObject* enemy : runtime_.findAllWithTag("Enemy")) consider(enemy);
  }
  Input::setAutopilot(1, best.normalized());
}
