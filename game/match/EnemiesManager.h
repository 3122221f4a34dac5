#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class HealthScript;

// The enemy roster of one match scene: counts the enemies the level starts with, pays the
// kill reward for each reported death and declares the win when the last one has died.
class EnemiesManager : public tb::Behaviour {
 public:
  // The roster of the running scene; the last one enabled wins.
  static inline EnemiesManager* Instance = nullptr;

  std::vector<tb::Ref<tb::SceneObject>> enemies;
  int numTotalEnemy = 0;
  bool endlessMode = false;
  bool modeSolo = false;
  bool SpawnSmooth = false;
  int coinTemp = 0;
  bool delaytakecoin = false;
  tb::Ref<HealthScript> hp;
  std::vector<tb::Ref<tb::SceneObject>> emiesFindNew;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDestroy() override;

  // Called once per enemy death (outside endless mode) with the dead enemy's position.
  void removeEnemy_(tb::Vec3 position);
  bool killAllEnemy();
  void findeEnemies();
  void deleteAllEnemy();
  tb::Routine delayOnWin();
  tb::Routine delayTakeCoin();
};
