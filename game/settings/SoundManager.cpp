#include "game/settings/SoundManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(SoundManager) {}
