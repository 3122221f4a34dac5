#include "game/fx/HitCircleManager.h"

#include "engine/content/Registry.h"
#include "game/fx/CreateObjectPooling.h"

void HitCircleManager::start() { Instance = this; }

void HitCircleManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HitCircleManager::playHit(tb::Vec3 pos) {
  if (ob) ob->_ChooseEffect(pos);
}

TB_COMPONENT(HitCircleManager) { type.field("ob", &HitCircleManager::ob); }
