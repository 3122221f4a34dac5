/*
 * Binds the inherited ob field so that content can set it.
 */
#include "game/fx/HiAManScript.h"

#include "engine/content/Registry.h"

TB_COMPONENT(HiAManScript) { type.field("ob", &HiAManScript::ob); }
