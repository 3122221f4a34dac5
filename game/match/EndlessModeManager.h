#pragma once
#include "engine/core/Ref.h"
#include "game/match/EnemySpawner.h"

class EnemiesManager;

// The endless scene's spawner: every enemy death brings one fresh fighter from the pool a
// real second later; the number brought is the run's kill count.
class EndlessModeManager : public EnemySpawner {
 public:
  static inline EndlessModeManager* Instance_ = nullptr;

  tb::Ref<EnemiesManager> enemiesMan;

  void start() override;
  void onDestroy() override;

  void _GetEnemy(tb::Vec3 player);
};
