#include "game/fx/HitControl.h"

#include "engine/content/Registry.h"

void HitControl::onEnable() {}
void HitControl::update() {}
void HitControl::onDisable() {}

TB_COMPONENT(HitControl) {}
