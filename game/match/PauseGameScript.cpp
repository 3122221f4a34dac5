/*
 * Hides the pause panel at the start and sets its booster covers. The endless scene removes the
 * covers for good, while elsewhere setStateBlock decides each one.
 */
#include "game/match/PauseGameScript.h"

#include "engine/content/Registry.h"
#include "game/match/GUIManager.h"

using namespace tb;

void PauseGameScript::start() {
  state = GUIManager::Instance && GUIManager::Instance->EndlessMode;
  if (state)
    for (auto& b : blockItem)
      if (b) b->setActive(false);
  // Instance was set in awake, so setStateBlock can still be reached while the panel is hidden.
  object().setActive(false);
}

void PauseGameScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// True shows the cover, so it means the booster is missing. The order matches blockItem.
void PauseGameScript::setStateBlock(bool health, bool strength, bool kill) {
  if (state) return;
  const bool shown[3] = {health, strength, kill};
  for (size_t i = 0; i < blockItem.size(); ++i)
    if (blockItem[i]) blockItem[i]->setActive(shown[i]);
}

TB_COMPONENT(PauseGameScript) {
  type.field("panelBlockModeEndless", &PauseGameScript::panelBlockModeEndless)
      .custom("blockItem", [](PauseGameScript& p, const Json& j, BindContext& ctx) {
        // The order in the scene data is the order setStateBlock uses.
        if (!j.is_array() || j.size() != 3) return std::string("expected three object references (health, strength, kill)");
        for (size_t i = 0; i < 3; ++i) {
          std::string e = FieldReader<Ref<SceneObject>>::read(j[i], p.blockItem[i], ctx);
          if (!e.empty()) return e;
        }
        return std::string();
      });
}
