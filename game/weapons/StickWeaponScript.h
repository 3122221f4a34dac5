#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A melee weapon or firearm. Only what the limbs read and call exists so far; the rest
// arrives with the weapons subsystem. A weapon that is never held passes every limb by.
class StickWeaponScript : public tb::Behaviour {
 public:
  bool used = false;       // held in a hand
  bool ofPlayer = false;   // held by the player's side
  bool blockdame = false;  // the weapon's own no-damage window

  void addFoce_(tb::Vec2) {}
  void resetBlockDame() {}
};
