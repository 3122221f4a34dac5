#include "game/fx/HitSmokeManager.h"

#include "engine/content/Registry.h"
#include "game/fx/CreateObjectPooling.h"

void HitSmokeManager::start() { Instance = this; }

void HitSmokeManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HitSmokeManager::playEffect(tb::Vec3 pos) {
  if (tb::Vec3::distance(pos, posLate) <= 1.0f) return;
  if (ob) ob->_ChooseEffect(pos);
  posLate = pos;
}

TB_COMPONENT(HitSmokeManager) { type.field("ob", &HitSmokeManager::ob); }
