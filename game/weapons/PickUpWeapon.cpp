#include "game/weapons/PickUpWeapon.h"

#include "engine/content/Registry.h"

void PickUpWeapon::_freeWeapon() { picked = false; }

TB_COMPONENT(PickUpWeapon) {}
