#include "game/fighter/EnemyMovement.h"

#include "engine/content/Registry.h"

void EnemyMovement::switchDirection() {}

TB_COMPONENT(EnemyMovement) {}
