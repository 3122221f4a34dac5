#include "game/ui/OpenSceneButton.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"

void OpenSceneButton::Open() {
  if (!sceneName.empty()) tb::SceneManager::load(sceneName);
}

TB_COMPONENT(OpenSceneButton) {
  type.field("sceneName", &OpenSceneButton::sceneName).method("Open", &OpenSceneButton::Open);
}
