#pragma once
#include "game/fx/PooledEffectManager.h"

// Shows a hit burst at a blow's contact point from its pool.
class HiAManScript : public PooledEffectManager<HiAManScript> {
 public:
  void awake() override { publish(); }
  void play(tb::Vec3 pos) { show(pos); }
};
