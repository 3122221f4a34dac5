#include "game/fx/TitleSkillEffect.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"

void TitleSkillEffect::SetText(std::string_view text) {
  shown = std::string(text);
  startRoutine(hideLater());
}

tb::Routine TitleSkillEffect::hideLater() {
  co_await tb::waitSeconds(1.0);
  object().setActive(false);
}

TB_COMPONENT(TitleSkillEffect) {}
