#include "game/fighter/Autopilot.h"

#include <limits>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/EnemiesManager.h"

using namespace tb;

void Autopilot::pollInput() {
  PlayerMovement* player = PlayerMovement::Instance;
  if (!player) return;
  Vec2 from = player->transform().position().xy();
  Vec2 best{};
  float bestDistance = std::numeric_limits<float>::max();
  auto consider = [&](SceneObject* enemy) {
    if (!enemy || !enemy->activeInHierarchy()) return;
    auto* health = enemy->getComponent<HealthScript>();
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
  } else {
    for (SceneObject* enemy : runtime_.findAllWithTag("Enemy")) consider(enemy);
  }
  Input::setAutopilot(1, best.normalized());
}
