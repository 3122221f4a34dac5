#include "game/match/EndlessModeManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(EndlessModeManager) {}
