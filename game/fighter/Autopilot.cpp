#include "game/fighter/Autopilot.h"

#include <limits>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"

using namespace tb;

void Autopilot::pollInput() {
  PlayerMovement* player = PlayerMovement::Instance;
  if (!player) return;
  Vec2 from = player->transform().position().xy();
  Vec2 best{};
  float bestDistance = std::numeric_limits<float>::max();
  for (SceneObject* enemy : runtime_.findAllWithTag("Enemy")) {
    auto* health = enemy->getComponent<HealthScript>();
    if (health && health->deathed) continue;
    Vec2 d = enemy->transform().position().xy() - from;
    if (d.length() < bestDistance) {
      bestDistance = d.length();
      best = d;
    }
  }
  Input::setAutopilot(1, best.normalized());
}
