#include "game/match/SoloModeManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(SoloModeManager) {}
