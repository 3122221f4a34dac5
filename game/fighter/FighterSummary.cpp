// The fighters' part of the headless run's summary line.
#include "engine/core/RunSummary.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/PlayerMovement.h"

namespace {
// The lambda runs when the summary is built, not at registration. Position and health are added
// separately, each only if its objects exist, so a run without a player gives an empty object. The
// ordered type keeps the keys in the order written here.
[[maybe_unused]] const bool registeredPlayer = tb::RunSummary::add("player", [] {
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  PlayerMovement* player = PlayerMovement::Instance;
  if (player && player->movement && player->movement->rigi2d) {
    tb::Vec2 at = player->movement->rigi2d->position();
    p["x"] = at.x;
    p["y"] = at.y;
  }
  if (player && player->healthPlayer) {
    p["health"] = player->healthPlayer->health;
    p["dame"] = player->healthPlayer->dame;
    p["alive"] = !player->healthPlayer->deathed;
  }
  return p;
});

// The flag is read inside the lambda; capturing it at registration would freeze its starting
// value.
[[maybe_unused]] const bool registeredWin = tb::RunSummary::add("win", [] { return nlohmann::json(BadLogic::win); });
[[maybe_unused]] const bool registeredLose =
    tb::RunSummary::add("lose", [] { return nlohmann::json(BadLogic::lose); });

// Enemies whose fighter still stands; the remains of dead ones linger a few seconds.
[[maybe_unused]] const bool registeredEnemies = tb::RunSummary::add("enemiesAlive", [] {
  // Starts at zero, so a summary without a current runtime still reports a number.
  int alive = 0;
  if (tb::Runtime* runtime = tb::Runtime::current())
    for (tb::SceneObject* enemy : runtime->findAllWithTag("Enemy")) {
      auto* health = enemy->getComponent<HealthScript>();
      // A tagged object without a HealthScript is not counted, although Autopilot would still
      // steer toward it.
      if (health && !health->deathed) ++alive;
    }
  return nlohmann::json(alive);
});
}  // namespace
