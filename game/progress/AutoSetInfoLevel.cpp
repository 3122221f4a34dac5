/*
 * Writes the mode and level from RAMMode once, at the start: a mode shown as "X" at level "3"
 * gives "X 3" and "Level 3".
 */
#include "game/progress/AutoSetInfoLevel.h"

#include <string>

#include "engine/content/Registry.h"
#include "game/progress/RAMMode.h"

void AutoSetInfoLevel::start() {
  const std::string mode = RAMMode::_MODEINFO(RAMMode::nameMode).nameUI + " " + RAMMode::nameLevel;
  for (auto& t : txtMode)
    if (t) t->text = mode;
  for (auto& t : txtLevel)
    if (t) t->text = "Level " + RAMMode::nameLevel;
}

TB_COMPONENT(AutoSetInfoLevel) {
  type.field("txtMode", &AutoSetInfoLevel::txtMode).field("txtLevel", &AutoSetInfoLevel::txtLevel);
}
