/*
 * Switches between the versus arena's pause panel, end panel and second player's canvas. It
 * handles only what is shown: resuming, restarting and leaving are passed on to guiMan. The end
 * and pause panels replace each other, and the second player's canvas is hidden under both.
 */
#include "game/match/SoloModeManager.h"

#include "engine/content/Registry.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"

namespace {
void show(tb::Ref<tb::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void SoloModeManager::start() {
  // The first manager to start keeps the slot, and onDestroy frees it only for its owner.
  if (!Instance) Instance = this;
  show(SoloModeEndgame, false);
  show(SoloModePauseGame, false);
}

void SoloModeManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The text goes straight into the title: "1" gives "player 1 win !".
void SoloModeManager::_OnEndGame(const std::string& player) {
  if (txtTitle) txtTitle->text = "player " + player + " win !";
  show(SoloModeEndgame, true);
  show(SoloModePauseGame, false);
  show(CanvasPlayer2, false);
  // The result title too, which would show through the panel's dim beside its own title.
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->hideForEndScreen();
}

// Only swaps panels; nothing here stops the match.
void SoloModeManager::clickPause() {
  show(SoloModePauseGame, true);
  show(SoloModeEndgame, false);
  show(CanvasPlayer2, false);
}

// The counterpart of clickPause, but this one also tells guiMan to unpause. Without that call the
// panel would close and the match would not be told to go on.
void SoloModeManager::click_Resume() {
  show(SoloModePauseGame, false);
  if (guiMan) guiMan->click_UnPause();
  show(CanvasPlayer2, true);
}

void SoloModeManager::click_Retry() {
  show(SoloModeEndgame, false);
  if (guiMan) guiMan->click_Restart();
}

void SoloModeManager::click_Reset() { click_Retry(); }

void SoloModeManager::click_Menu() {
  show(SoloModeEndgame, false);
  if (guiMan) guiMan->ToMainMenu();
}

TB_COMPONENT(SoloModeManager) {
  type.field("guiMan", &SoloModeManager::guiMan)
      .field("SoloModeEndgame", &SoloModeManager::SoloModeEndgame)
      .field("SoloModePauseGame", &SoloModeManager::SoloModePauseGame)
      .field("CanvasPlayer2", &SoloModeManager::CanvasPlayer2)
      .field("txtTitle", &SoloModeManager::txtTitle)
      .method("clickPause", &SoloModeManager::clickPause)
      .method("click_Resume", &SoloModeManager::click_Resume)
      .method("click_Retry", &SoloModeManager::click_Retry)
      .method("click_Reset", &SoloModeManager::click_Reset)
      .method("click_Menu", &SoloModeManager::click_Menu);
}
