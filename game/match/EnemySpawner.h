#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

// What the two enemy spawners share: a pool of inactive fighters made from the scene's
// templates before the fight, and the spawn point farthest from the player.
class EnemySpawner : public tb::Behaviour {
 public:
  std::vector<std::string> enemies;              // templates to choose from
  int maxEnemy = 0;                              // pool size
  std::vector<tb::Ref<tb::SceneObject>> transEnemy;  // "CenterPoint" of each pooled fighter
  int count = 0;                                 // fighters spawned so far
  int numberEnemyTime = 1;
  std::vector<tb::Ref<tb::SceneObject>> posSpawn;
  bool blocked = true;
  int indexMax = 0;

  tb::Vec3 positionSpwan(tb::Vec3 player);
  tb::Routine delay_resetBlocked();
  static int randomIndex(int n);

 protected:
  // `resetLimbs`: run the limbs' start-up again, as endless fighters need.
  void preparePool(bool resetLimbs);
  // Moves pooled fighter `count` to the farthest spawn point, wakes it and hands it to the camera.
  void spawnNext(tb::Vec3 player);
};
