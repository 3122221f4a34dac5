/*
 * Sells one kind of booster and keeps its stock in the preferences under key_Booster. Enabling
 * loads the stock into value and the labels; a purchase takes the price from the coins, lets the
 * parent Booster_Item refresh its display, then adds one to the stock and saves it.
 */
#include "game/match/Item_Booster.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/match/Booster_Item.h"
#include "game/progress/CoinManager.h"

using tb::Preferences;

void Item_Booster::onEnable() {
  // Read again at each enabling, so stock used up or gained elsewhere shows when the item
  // reappears.
  value = Preferences::getInt(key_Booster);
  setValueText(value);
}

void Item_Booster::start() {
  if (isACtiveBtn && btnBuy) {
    tb::Log::debug("Add function");
    // The listener holds a Ref and tests it, so a click that arrives after this item is gone does
    // nothing.
    btnBuy->onClick.addListener([self = tb::Ref<Item_Booster>(this)] {
      if (self) self->OnClickBuy();
    });
  }
  if (tb::SceneObject* parent = object().parent()) booster_item = parent->getComponentInParent<Booster_Item>();
}

void Item_Booster::setValueText(int stock) {
  if (txtValue) txtValue->text = "X " + std::to_string(stock);
  if (txtNumber) txtNumber->text = std::to_string(stock);
}

void Item_Booster::OnClickBuy() {
  tb::Log::info("ClickBuy");
  // A balance equal to the price is enough: 100 coins buy an item at 100 and leave 0.
  if (price > CoinManager::coin) {
    tb::Log::info("Khong du tien");
    return;
  }
  CoinManager::AddCoin(-price);
  CoinManager::UpCoin();
  if (booster_item) {
    booster_item->showCoin();
    booster_item->playPurchase(keyUI);
  }
  UpdateBooster();
}

void Item_Booster::UpdateBooster() {
  value += 1;
  Preferences::setInt(key_Booster, value);
  Preferences::flush();
  setValueText(value);
}

TB_COMPONENT(Item_Booster) {
  type.field("txtValue", &Item_Booster::txtValue)
      .field("txtNumber", &Item_Booster::txtNumber)
      .field("key_Booster", &Item_Booster::key_Booster)
      .field("keyUI", &Item_Booster::keyUI)
      .field("price", &Item_Booster::price)
      .field("btnBuy", &Item_Booster::btnBuy)
      .field("isACtiveBtn", &Item_Booster::isACtiveBtn)
      .method("OnClickBuy", &Item_Booster::OnClickBuy);
}
