/*
 * Hands over to GUIManager::SkipMission if a manager exists; the object goes inactive either way.
 */
#include "game/match/PanelMission.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "game/match/GUIManager.h"

void PanelMission::start() {
  if (GUIManager::Instance) GUIManager::Instance->SkipMission();
  object().setActive(false);
}

TB_COMPONENT(PanelMission) {}
