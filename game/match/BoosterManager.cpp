/*
 * Spends boosters from a stock kept in preferences and applies their effects. ActiveBooster
 * rereads the stock, then either spends one and starts the effect or, at zero, pauses the match
 * and opens the shop if there is one. CloseDialouge restarts the clock, rereads the stock and
 * refreshes what is shown. The BadLogic flags that limit health and strength to one use are
 * global, so awake has to clear them for each new match.
 */
#include "game/match/BoosterManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/BoosterScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/PauseGameScript.h"
#include "game/progress/CoinManager.h"
#include "game/settings/MusicManager.h"

using tb::Preferences;

void BoosterManager::readStock() {
  for (int i = 0; i < 3; ++i) values[i] = Preferences::getInt(keys[i]);
}

void BoosterManager::awake() {
  readStock();
  BadLogic::boosterStengh = false;
  BadLogic::useHealth = false;
  UsedSkill = false;
}

BoosterScript* BoosterManager::button(int index) const {
  // The order must match BoosterKind, since the same index also picks the key and the stock.
  const tb::Ref<BoosterScript>* buttons[3] = {&boosterHealth, &boosterStrengh, &boosterKill};
  return buttons[index]->get();
}

void BoosterManager::setInfoValues() {
  for (int i = 0; i < 3; ++i)
    if (BoosterScript* b = button(i)) b->setInfo(values[i]);
  // Each argument is true when that stock is empty: stocks of 2, 0 and 1 pass false, true and
  // false.
  if (PauseGameScript::Instance) PauseGameScript::Instance->setStateBlock(values[0] < 1, values[1] < 1, values[2] < 1);
}

void BoosterManager::spend(int index) {
  values[index] -= 1;
  setInfoValues();  // the last one spent shows its cover at once
  // Saved and flushed before the match resumes, so the booster stays spent if the game closes
  // right afterwards.
  Preferences::setInt(keys[index], values[index]);
  Preferences::flush();
  if (GUIManager::Instance) GUIManager::Instance->click_UnPause();
  UsedSkill = true;
}

void BoosterManager::ActiveBooster(int index) {
  // Other values would index past the three stocks and keys.
  if (index < 0 || index > 2) return;
  readStock();  // boosters bought in the shop since the match began count
  if (values[index] <= 0) {
    if (boosterscreen) {
      PauseGame();
      boosterscreen->setActive(true);
    }
    return;
  }
  switch (index) {
    case BOOSTER_INDEX_KILL:
      spend(index);
      startRoutine(delayBOOSTER_KILL());
      break;
    case BOOSTER_INDEX_STRENGH:
      // Returning before spend keeps a second press from costing another booster.
      if (BadLogic::boosterStengh) return;
      spend(index);
      BadLogic::boosterStengh = true;
      break;
    case BOOSTER_INDEX_HEALTH:
      if (BadLogic::useHealth) return;
      spend(index);
      if (PlayerMovement::Instance) PlayerMovement::Instance->resetDameHealth();
      BadLogic::useHealth = true;
      tb::Log::info("slill active");
      break;
  }
}

void BoosterManager::PauseGame() {
  // Records the enemies now, because deleteAllEnemy works from this list and does not search
  // again.
  if (EnemiesManager::Instance) EnemiesManager::Instance->findeEnemies();
  if (MusicManager* music = MusicManager::Instance; music && music->admusicBG) music->admusicBG->pause();
  BadLogic::pause = true;
  if (GUIScreenSpace* hud = GUIScreenSpace::Instance) {
    if (hud->GUIPlay) hud->GUIPlay->setActive(false);
    if (hud->btnPause) hud->btnPause->setActive(false);
  }
  tb::Time::scale = 0;
  // The camera jumps to its opening size; SlowMotionScript leaves it there while the pause flag is
  // set and eases it to the fight size afterwards.
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->SetCamNormal();
}

void BoosterManager::CloseDialouge(tb::SceneObject* panel) {
  tb::Time::scale = 1;
  if (panel) panel->setActive(false);
  // What was bought shows at once on the buttons, the covers and the HUD.
  readStock();
  setInfoValues();
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->setCoin(CoinManager::coin);
}

tb::Routine BoosterManager::delayBOOSTER_KILL() {
  // Real time, so the half second passes at the same pace when the game clock is slowed.
  co_await tb::waitRealSeconds(0.5);
  if (EnemiesManager::Instance) EnemiesManager::Instance->deleteAllEnemy();
}

TB_PROCESS_RECORD_KEPT(BoosterManager, BoosterManager::UsedSkill);

TB_COMPONENT(BoosterManager) {
  type.field("boosterHealth", &BoosterManager::boosterHealth)
      .field("boosterStrengh", &BoosterManager::boosterStrengh)
      .field("boosterKill", &BoosterManager::boosterKill)
      .field("boosterscreen", &BoosterManager::boosterscreen)
      .method("CloseDialouge", &BoosterManager::CloseDialouge);
}
