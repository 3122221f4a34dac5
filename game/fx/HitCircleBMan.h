#pragma once
#include "game/fx/PooledEffectManager.h"

// Shows a fighter's death ring from its pool.
class HitCircleBMan : public PooledEffectManager<HitCircleBMan> {
 public:
  void awake() override { publish(); }
  void play(tb::Vec3 pos) { show(pos); }
};
