/*
 * Registers a component type that has no fields to bind.
 */
#include "game/match/AutoSpawnEnemies.h"

#include "engine/content/Registry.h"

TB_COMPONENT(AutoSpawnEnemies) {}
