/*
 * Reads the stored mode and level at start and shows them; a click passes them to RAMMode and
 * loads that level's scene. An empty stored mode means there is nothing to continue, which changes
 * the label and makes the click do nothing.
 */
#include "game/progress/ContinueScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/progress/RAMMode.h"
#include "game/progress/SelectModeManager.h"
#include "game/progress/StartManager.h"
#include "game/settings/MusicManager.h"

using tb::Preferences;

void ContinueScript::start() {
  modeName = Preferences::getString("MODE_CONTINUE");
  levelName = Preferences::getInt("LEVEL_CONTINUE");
  bestkill = Preferences::getInt("BESTKILL");
  continueLevel = !modeName.empty();
  if (txtInfo) {
    if (continueLevel) {
      // The name shown comes from the mode list's catalog; without a list, or for a key the
      // catalog lacks, it is empty.
      const std::string mode = SelectModeManager::Instance ? SelectModeManager::Instance->GetInfoMode(modeName).nameUI : "";
      txtInfo->text = "< " + mode + " " + std::to_string(levelName) + " >";
    } else {
      txtInfo->text = "< Unavailable >";
    }
  }
  if (txtbestKIll) txtbestKIll->text = " " + std::to_string(bestkill);
}

void ContinueScript::OnClickContinue() {
  if (!continueLevel) return;
  if (StartManager* menu = StartManager::Instance) {
    menu->offAll();
    menu->fade_LoadOut(0.5f);
  }
  startRoutine(resume());
}

tb::Routine ContinueScript::resume() {
  if (MusicManager::Instance) MusicManager::Instance->stopMusic();
  // levelScene() builds the scene name from these two fields, so they are set before the load:
  // "Classic" and 3 give "Classic_3".
  RAMMode::nameMode = modeName;
  RAMMode::nameLevel = std::to_string(levelName);
  RAMMode::replay = false;
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  // As long as the 0.5 passed to fade_LoadOut(), so the scene changes after the fade has had its
  // time.
  co_await tb::waitRealSeconds(0.5);
  tb::SceneManager::load(RAMMode::levelScene());
}

TB_COMPONENT(ContinueScript) {
  type.field("txtInfo", &ContinueScript::txtInfo)
      .field("txtbestKIll", &ContinueScript::txtbestKIll)
      .method("OnClickContinue", &ContinueScript::OnClickContinue);
}
