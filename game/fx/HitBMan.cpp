/*
 * Lets content fill the ob field inherited from the pooled manager.
 */
#include "game/fx/HitBMan.h"

#include "engine/content/Registry.h"

TB_COMPONENT(HitBMan) { type.field("ob", &HitBMan::ob); }
