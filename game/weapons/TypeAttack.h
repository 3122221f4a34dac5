#pragma once
#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

// The kind of a striking object; its name is the second word of a hit's pop-up text.
enum class TYPE_ATTACK : int32_t {
  KICK,
  PUNCH,
  STICK,
  SWORD,
  DAGGER,
  BATON,
  GLOVES,
  NUNCHAKU,
  SPIKES,
  PISTOL,
  BULLET,
  MAC10,
  AXE,
  BUTT
};

TB_ENUM_NAMES(TYPE_ATTACK, "KICK", "PUNCH", "STICK", "SWORD", "DAGGER", "BATON", "GLOVES", "NUNCHAKU", "SPIKES",
              "PISTOL", "BULLET", "MAC10", "AXE", "BUTT");

const char* typeAttackName(TYPE_ATTACK value);

// Sits on every object that can strike a limb: limbs, weapons and bullets.
class TypeAttack : public tb::Behaviour {
 public:
  TYPE_ATTACK typeAttack = TYPE_ATTACK::KICK;
};
