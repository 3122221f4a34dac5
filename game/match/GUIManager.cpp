#include "game/match/GUIManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(GUIManager) {
  type.field("modeBoxer", &GUIManager::modeBoxer).field("TwoPlayerSolo", &GUIManager::TwoPlayerSolo);
}
