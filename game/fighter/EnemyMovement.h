#pragma once
#include "engine/core/Component.h"

// The enemy steering brain. Its chase and manoeuvres arrive with the enemy AI.
class EnemyMovement : public tb::Behaviour {
 public:
  void switchDirection();
};
