/*
 * Feeds an endless run from the inherited spawner: start prepares the pool, and each accepted
 * request spawns one fighter and puts the count on the HUD.
 */
#include "game/match/EndlessModeManager.h"

#include "engine/content/Registry.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIScreenSpace.h"

void EndlessModeManager::start() {
  // An instance already published is kept, not replaced.
  if (!Instance_) Instance_ = this;
  preparePool(true);
  startRoutine(delay_resetBlocked());
}

void EndlessModeManager::onDestroy() {
  if (Instance_ == this) Instance_ = nullptr;
}

void EndlessModeManager::_GetEnemy(tb::Vec3 player) {
  // The pool size caps the run: with 20 entries, a request at count 20 brings nobody.
  if (blocked || count >= static_cast<int>(transEnemy.size())) return;
  spawnNext(player);
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->setTextTime(count);
}

TB_COMPONENT(EndlessModeManager) {
  type.field("enemiesMan", &EndlessModeManager::enemiesMan)
      .field("enemies", &EndlessModeManager::enemies)
      .field("maxEnemy", &EndlessModeManager::maxEnemy)
      .field("posSpawn", &EndlessModeManager::posSpawn);
}
