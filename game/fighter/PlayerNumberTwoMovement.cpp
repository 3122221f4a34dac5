/*
 * Registers the second player's driver, whose behaviour is inherited from PlayerMovement.
 */
#include "game/fighter/PlayerNumberTwoMovement.h"

#include "engine/content/Registry.h"
#include "game/fighter/MovementScript.h"

TB_COMPONENT(PlayerNumberTwoMovement) { type.field("movement", &PlayerNumberTwoMovement::movement); }
