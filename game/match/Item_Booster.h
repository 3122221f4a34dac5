#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class Button;
class Text;
}  // namespace tb
class Booster_Item;

// One item of a booster shop (in a match, and the menu's booster panel): sells one booster
// of its kind for `price` coins and shows the stock.
class Item_Booster : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtValue;   // "X " and the stock
  tb::Ref<tb::Text> txtNumber;  // the stock alone; may be absent
  std::string key_Booster;      // the stock's preference key
  std::string keyUI;            // display name, shown by the purchase pop-up
  int32_t price = 0;
  int32_t value = 0;
  tb::Ref<tb::Button> btnBuy;
  tb::Ref<Booster_Item> booster_item;
  bool isACtiveBtn = true;

  void onEnable() override;
  void start() override;

  void OnClickBuy();
  void UpdateBooster();
  void setValueText(int stock);
  bool BuyCompleted(int coins) const { return price <= coins; }
};
