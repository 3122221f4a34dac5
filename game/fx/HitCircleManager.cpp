/*
 * Makes inherited ob settable from content; publishing waits until start.
 */
#include "game/fx/HitCircleManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(HitCircleManager) { type.field("ob", &HitCircleManager::ob); }
