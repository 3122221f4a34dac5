/*
 * Turns an attack kind into text, empty when out of range, and registers its field.
 */
#include "game/weapons/TypeAttack.h"

const char* typeAttackName(TYPE_ATTACK value) {
  int i = static_cast<int>(value);
  return i >= 0 && i < tb::EnumNames<TYPE_ATTACK>::count ? tb::EnumNames<TYPE_ATTACK>::names[i] : "";
}

TB_COMPONENT(TypeAttack) { type.field("typeAttack", &TypeAttack::typeAttack); }
