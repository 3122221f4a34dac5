#include "game/fx/TitleSkillEffect.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/TextMesh.h"

void TitleSkillEffect::SetText(std::string_view text) {
  shown = std::string(text);
  if (txtTitle) txtTitle->text = shown;
  startRoutine(hideLater());
}

tb::Routine TitleSkillEffect::hideLater() {
  co_await tb::waitSeconds(1.0);
  object().setActive(false);
  // The pop-up starts again from its first state at the next use.
  if (anim) anim->rebind();
}

TB_COMPONENT(TitleSkillEffect) {
  type.field("txtTitle", &TitleSkillEffect::txtTitle).field("anim", &TitleSkillEffect::anim);
}
