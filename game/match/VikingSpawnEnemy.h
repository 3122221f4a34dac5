#pragma once
#include "game/match/EnemySpawner.h"

// The spawner of a campaign level whose roster brings enemies in one by one: once the
// starting enemies are dead, each death brings one more until the pool is used up, and the
// death after that wins the level.
class VikingSpawnEnemy : public EnemySpawner {
 public:
  static inline VikingSpawnEnemy* Instance_ = nullptr;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void _GetEnemy(tb::Vec3 player);
};
