/*
 * Loads the stored balance at start, then compares it with the label's amount each frame and
 * rewrites the text only when they differ.
 */
#include "game/progress/SelectModeScript.h"

#include <string>

#include "engine/content/Registry.h"
#include "game/progress/CoinManager.h"

void SelectModeScript::onEnable() {
  if (!Instance) Instance = this;
}

void SelectModeScript::start() {
  CoinManager::GetCoin();
  setCoin(CoinManager::coin);
}

void SelectModeScript::update() {
  if (shown_ != CoinManager::coin) setCoin(CoinManager::coin);
}

void SelectModeScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SelectModeScript::setCoin(int coin) {
  // Recorded even without a label, so update() comes here once per change instead of every frame.
  shown_ = coin;
  if (txtCoin) txtCoin->text = std::to_string(coin);
}

TB_COMPONENT(SelectModeScript) { type.field("txtCoin", &SelectModeScript::txtCoin); }
