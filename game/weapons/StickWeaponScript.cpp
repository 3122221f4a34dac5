#include "game/weapons/StickWeaponScript.h"

#include "engine/content/Registry.h"

TB_COMPONENT(StickWeaponScript) {}
