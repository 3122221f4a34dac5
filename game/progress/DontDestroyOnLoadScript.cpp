/*
 * Marks its object to survive scene loads when it awakes.
 */
#include "game/progress/DontDestroyOnLoadScript.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

void DontDestroyOnLoadScript::awake() { object().surviveLoads = true; }

TB_COMPONENT(DontDestroyOnLoadScript) {}
