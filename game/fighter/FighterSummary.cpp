// The player's part of the headless run's summary line.
#include "engine/core/RunSummary.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/PlayerMovement.h"

namespace {
[[maybe_unused]] const bool registered = tb::RunSummary::add("player", [] {
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  PlayerMovement* player = PlayerMovement::Instance;
  if (player && player->movement && player->movement->rigi2d) {
    tb::Vec2 at = player->movement->rigi2d->position();
    p["x"] = at.x;
    p["y"] = at.y;
  }
  return p;
});
}  // namespace
