/*
 * Loads sceneName through one method, Open, whether it is called by name or from the per-frame
 * check of the back button. An empty name loads nothing.
 */
#include "game/ui/OpenSceneButton.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

void OpenSceneButton::Open() {
  if (!sceneName.empty()) tb::SceneManager::load(sceneName);
}

void OpenSceneButton::update() {
  if (!openOnBack) return;
  tb::EventSystem* events = tb::EventSystem::of(object().runtime());
  if (events && events->backPressed()) Open();
}

TB_COMPONENT(OpenSceneButton) {
  type.field("sceneName", &OpenSceneButton::sceneName)
      .field("openOnBack", &OpenSceneButton::openOnBack)
      .method("Open", &OpenSceneButton::Open);
}
