#include "game/fx/HitBMan.h"

#include "engine/content/Registry.h"
#include "game/fx/CreateObjectPooling.h"

void HitBMan::awake() { Instance = this; }

void HitBMan::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HitBMan::play(tb::Vec3 pos) {
  if (ob) ob->_ChooseEffect(pos);
}

TB_COMPONENT(HitBMan) { type.field("ob", &HitBMan::ob); }
