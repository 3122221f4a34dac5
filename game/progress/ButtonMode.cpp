/*
 * Shows one game mode in the menu, sells it for coins and opens its level grid. _SETUP copies the
 * mode's record, counts its stars and reads whether it is unlocked, which decides if the mode
 * button or the unlock button can be used. Buying saves the new state at once. Opening passes the
 * record to LevelManager and the level limit and display name to RAMMode.
 */
#include "game/progress/ButtonMode.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/CoinManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/RAMMode.h"
#include "game/progress/SelectModeScript.h"
#include "game/progress/StartManager.h"

using tb::Preferences;

void ButtonMode::awake() {
  if (bttnUnlock) bttnUnlock->onClick.addListener([this] { onClick_bttnUnlock(); });
}

void ButtonMode::_SETUP(const MODEINFO& record) {
  CURmodeInfo = record;
  // Must be set before the star count and the unlock check below, which build their preference
  // keys from it.
  key = record.keyMode;
  if (imageMap) {
    imageMap->sprite = record.imageMode.empty() ? imageMap->sprite : record.imageMode;
    imageMap->color = record.imageColor;
  }
  priceUnlock = record.price;
  maxLevel = record.maxLevel;
  nameUI = record.nameUI;
  if (txtPriceUnlock) txtPriceUnlock->text = std::to_string(priceUnlock);
  const int stars = getTotalNumStarMode(maxLevel);
  // Three missions a level give the maximum: 10 levels make 30.
  if (info) info->text = std::to_string(stars) + "/" + std::to_string(maxLevel * 3);
  unlocked = Preferences::getInt(key + "unlocked") == 1;
  SetStatus(unlocked);
  if (txtTitle) txtTitle->text = nameUI;
}

int ButtonMode::getTotalNumStarMode(int levels) {
  int sum = 0;
  for (int n = 1; n <= levels; ++n) {
    const int state = Preferences::getInt(key + std::to_string(n));
    // 4 marks an open level without stars, not four stars. States 3, 2, 4 and 0 add up to 5.
    if (state != 4) sum += state;
  }
  numStarActive = sum;
  return sum;
}

void ButtonMode::SetStatus(bool isUnlocked) {
  if (bttnMode) bttnMode->interactable = isUnlocked;
  if (bttnUnlock) bttnUnlock->object().setActive(!isUnlocked);
}

// Having exactly the price is enough: 100 coins buy a mode that costs 100.
bool ButtonMode::checkUnlocked() const { return priceUnlock <= CoinManager::coin; }

void ButtonMode::onClick_bttnUnlock() {
  // Keeps a second press from charging again, and from resetting level 1 to 4 below after stars
  // were won there.
  if (unlocked) return;
  if (!checkUnlocked()) {
    tb::Log::info("Khong du tien unlock mode");
    return;
  }
  CoinManager::AddCoin(-priceUnlock);
  CoinManager::UpCoin();
  if (SelectModeScript::Instance) SelectModeScript::Instance->setCoin(CoinManager::coin);
  Preferences::setInt(key + "unlocked", 1);
  // Opens the first level. Without it the mode would be unlocked while ButtonLevel still read
  // level 1 as 0, locked.
  Preferences::setInt(key + "1", 4);
  Preferences::flush();
  unlocked = true;
  if (txtTitle && !colors.empty()) txtTitle->color = colors[0];
  SetStatus(true);
}

void ButtonMode::OnClickButton() {
  RAMMode::maxlevel = maxLevel;
  RAMMode::nameUI = nameUI;
  // Hands over the record kept by _SETUP, so that must have run before the first press.
  if (LevelManager::Instance) LevelManager::Instance->_setInfo(CURmodeInfo);
  if (StartManager::Instance) StartManager::Instance->activeLevelManager();
}

TB_COMPONENT(ButtonMode) {
  type.field("info", &ButtonMode::info)
      .field("bttnMode", &ButtonMode::bttnMode)
      .field("bttnUnlock", &ButtonMode::bttnUnlock)
      .field("txtPriceUnlock", &ButtonMode::txtPriceUnlock)
      .field("imgUnlock", &ButtonMode::imgUnlock)
      .field("colors", &ButtonMode::colors)
      .field("txtTitle", &ButtonMode::txtTitle)
      .field("imageMap", &ButtonMode::imageMap)
      .method("OnClickButton", &ButtonMode::OnClickButton)
      .method("onClick_bttnUnlock", &ButtonMode::onClick_bttnUnlock);
}
