/*
 * Filters smoke requests by distance from the last accepted one; a rejected request leaves posLate
 * alone, so small steps can still add up to a new smoke.
 */
#include "game/fx/HitSmokeManager.h"

#include "engine/content/Registry.h"
#include "game/settings/SoundManager.h"

void HitSmokeManager::playEffect(tb::Vec3 pos) {
  if (tb::Vec3::distance(pos, posLate) <= 1.0f) return;
  show(pos);
  if (SoundManager::Instance) SoundManager::Instance->playClipHit();
  posLate = pos;
}

TB_COMPONENT(HitSmokeManager) { type.field("ob", &HitSmokeManager::ob); }
