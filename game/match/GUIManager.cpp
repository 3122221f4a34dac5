#include "game/match/GUIManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "game/fighter/BadLogic.h"
#include "game/match/GUIScreenSpace.h"

void GUIManager::click_UnPause() {
  BadLogic::pause = false;
  tb::Time::scale = 1;
  if (GUIScreenSpace* hud = GUIScreenSpace::Instance) {
    if (hud->GUIPlay) hud->GUIPlay->setActive(true);
    if (hud->btnPause) hud->btnPause->setActive(true);
  }
}

TB_COMPONENT(GUIManager) {
  type.field("modeBoxer", &GUIManager::modeBoxer).field("TwoPlayerSolo", &GUIManager::TwoPlayerSolo).method("click_UnPause", &GUIManager::click_UnPause);
}
