#include "game/fx/OldTVScript.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

void OldTVScript::PlayOldTV() {}

void OldTVScript::OffOldTV() { object().setActive(false); }

TB_COMPONENT(OldTVScript) { type.method("OffOldTV", &OldTVScript::OffOldTV); }
