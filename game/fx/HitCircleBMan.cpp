/*
 * Registers the component with its inherited ob field for content.
 */
#include "game/fx/HitCircleBMan.h"

#include "engine/content/Registry.h"

TB_COMPONENT(HitCircleBMan) { type.field("ob", &HitCircleBMan::ob); }
