#pragma once
#include "game/fx/PooledEffectManager.h"

// Shows a hit ring at a blow's contact point from its pool.
class HitCircleManager : public PooledEffectManager<HitCircleManager> {
 public:
  void start() override { publish(); }
  void playHit(tb::Vec3 pos) { show(pos); }
};
