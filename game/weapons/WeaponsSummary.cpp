// The weapons' part of the headless run's summary line.
#include "engine/core/RunSummary.h"
#include "engine/core/Runtime.h"
#include "game/weapons/BulletPistol.h"
#include "game/weapons/StickWeaponScript.h"

namespace {
[[maybe_unused]] const bool registeredWeapons = tb::RunSummary::add("weapons", [] {
  nlohmann::ordered_json w = nlohmann::ordered_json::object();
  int held = 0, free = 0, flying = 0;
  // With no current runtime the three counts stay zero, yet every key is still written.
  if (tb::Runtime* runtime = tb::Runtime::current()) {
    // A nunchaku is two of these components, a handle and a swinging part, so the part is skipped
    // to count it once.
    for (StickWeaponScript* weapon : runtime->findAllOfType<StickWeaponScript>())
      if (!weapon->isNunchakeChil) ++(weapon->used ? held : free);
    for (BulletPistol* bullet : runtime->findAllOfType<BulletPistol>()) flying += bullet->shooted ? 1 : 0;
  }
  w["held"] = held;
  w["free"] = free;
  w["bulletsInFlight"] = flying;
  return w;
});
}  // namespace
