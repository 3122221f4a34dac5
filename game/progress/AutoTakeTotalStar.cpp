/*
 * Adds up numStarActive over the child mode buttons, so ButtonMode::_SETUP must have counted each
 * button's stars first.
 */
#include "game/progress/AutoTakeTotalStar.h"

#include "engine/content/Registry.h"
#include "game/progress/CoinManager.h"

void AutoTakeTotalStar::start() {
  bttnMode = object().getComponentsInChildren<ButtonMode>();
  int total = 0;
  for (ButtonMode* b : bttnMode) total += b->numStarActive;
  CoinManager::totalStar = total;
  CoinManager::UpTotalStar();
}

TB_COMPONENT(AutoTakeTotalStar) {}
