/*
 * Runs one daily reward slot: _Start fills it in, check__ reads whether it was taken, and a press
 * pays the coins once. The slot's title doubles as its preference key, so _Start must come before
 * check__ or a press.
 */
#include "game/progress/ButtonGetCoin.h"

#include <cstdlib>

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"
#include "game/progress/CoinManager.h"
#include "game/progress/DailyManager.h"

using tb::Preferences;

// Adds a listener on each call, so it is meant to run once per slot.
void ButtonGetCoin::_Start(const std::string& nameDay, int _coin) {
  day = nameDay;
  coin = std::to_string(_coin);
  if (btn) btn->onClick.addListener([this] { onClickBtn(); });
  if (txtCoin) txtCoin->text = coin;
  if (txtTitle) txtTitle->text = day;
}

void ButtonGetCoin::_blockButton(bool state) {
  if (block) block->setActive(state);
  // The cover stops presses under the mouse; keys and the gamepad skip a covered slot too.
  if (btn) btn->interactable = !state;
}

void ButtonGetCoin::onClickBtn() {
  if (coinGeted) return;
  // Set before anything else, so a repeated press pays nothing more.
  coinGeted = true;
  Preferences::setInt(day, 1);
  Preferences::flush();
  if (DailyManager::Instance) DailyManager::Instance->resetAlldayly(day);
  // The text came from an int in _Start, so it converts back exactly.
  CoinManager::AddCoin(std::atoi(coin.c_str()));
  CoinManager::UpCoin();
  if (DailyManager::Instance) DailyManager::Instance->showTextCoinEffect();
  _blockButton(true);
  startRoutine(closeLater());
}

tb::Routine ButtonGetCoin::closeLater() {
  // Leaves the coin effect 1.5 seconds of real time before the daily panel is closed.
  co_await tb::waitRealSeconds(1.5);
  if (DailyManager::Instance) DailyManager::Instance->clickBackDaily();
}

bool ButtonGetCoin::check__() {
  coinGeted = Preferences::getInt(day) == 1;
  return coinGeted;
}

TB_COMPONENT(ButtonGetCoin) {
  type.field("txtTitle", &ButtonGetCoin::txtTitle)
      .field("txtCoin", &ButtonGetCoin::txtCoin)
      .field("btn", &ButtonGetCoin::btn)
      .field("block", &ButtonGetCoin::block)
      .method("onClickBtn", &ButtonGetCoin::onClickBtn);
}
