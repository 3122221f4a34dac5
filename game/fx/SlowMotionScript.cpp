#include "game/fx/SlowMotionScript.h"

#include "engine/content/Registry.h"

TB_COMPONENT(SlowMotionScript) {}
