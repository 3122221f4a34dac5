#pragma once
#include "game/fx/PooledEffectManager.h"

// Shows a block smoke with the hit sound, unless it is within 1.0 of the previous smoke.
class HitSmokeManager : public PooledEffectManager<HitSmokeManager> {
 public:
  tb::Vec3 posLate;

  void start() override { publish(); }
  void playEffect(tb::Vec3 pos);
};
