#pragma once
#include "game/fx/PooledEffectManager.h"

// Shows a fighter's death burst from its pool.
class HitBMan : public PooledEffectManager<HitBMan> {
 public:
  void awake() override { publish(); }
  void play(tb::Vec3 pos) { show(pos); }
};
