#include "game/match/VikingSpawnEnemy.h"

#include "engine/content/Registry.h"
#include "game/fighter/BadLogic.h"
#include "game/match/EnemiesManager.h"

void VikingSpawnEnemy::awake() {
  if (!Instance_) Instance_ = this;
}

// On the first frame rather than at creation, so the brains find the player and the match
// manager wherever they sit in the scene file.
void VikingSpawnEnemy::start() {
  preparePool(false);
  startRoutine(delay_resetBlocked());
}

void VikingSpawnEnemy::onDestroy() {
  if (Instance_ == this) Instance_ = nullptr;
}

void VikingSpawnEnemy::_GetEnemy(tb::Vec3 player) {
  if (blocked) return;
  if (count < static_cast<int>(transEnemy.size())) {
    spawnNext(player);
    return;
  }
  if (BadLogic::lose || BadLogic::win) return;
  BadLogic::win = true;
  if (EnemiesManager::Instance) EnemiesManager::Instance->startRoutine(EnemiesManager::Instance->delayOnWin());
}

TB_COMPONENT(VikingSpawnEnemy) {
  type.field("enemies", &VikingSpawnEnemy::enemies)
      .field("maxEnemy", &VikingSpawnEnemy::maxEnemy)
      .field("posSpawn", &VikingSpawnEnemy::posSpawn);
}
