#include "game/fx/HiAManScript.h"

#include "engine/content/Registry.h"
#include "game/fx/CreateObjectPooling.h"

void HiAManScript::awake() { Instance = this; }

void HiAManScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void HiAManScript::play(tb::Vec3 pos) {
  if (ob) ob->_ChooseEffect(pos);
}

TB_COMPONENT(HiAManScript) { type.field("ob", &HiAManScript::ob); }
