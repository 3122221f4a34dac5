#include "game/fx/HitCircleBMan.h"

#include "engine/content/Registry.h"
#include "game/fx/CreateObjectPooling.h"

void HitCircleBMan::awake() { Instance = this; }

void HitCircleBMan::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HitCircleBMan::play(tb::Vec3 pos) {
  if (ob) ob->_ChooseEffect(pos);
}

TB_COMPONENT(HitCircleBMan) { type.field("ob", &HitCircleBMan::ob); }
