#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/match/Booster_Item.h"
#include "game/progress/ButtonGetCoin.h"

// The daily reward: a cycle of six slots that moves on by one slot on each later date the
// menu is visited, and opens its panel while today's slot is still to be collected.
class DailyManager : public tb::Behaviour {
 public:
  static inline DailyManager* Instance = nullptr;
  tb::Ref<tb::SceneObject> winDaily;
  int dayCount = 0;
  int DayLate = 0;
  int monthLate = 0;
  int yearLate = 0;  // with DayLate and monthLate, the date on which the cycle last moved
  int currentDay = 0;
  int currentMonth = 0;
  std::vector<std::string> nameDay;
  std::vector<tb::Ref<ButtonGetCoin>> btnGetCoin;
  std::vector<int> Coins;
  tb::Ref<Booster_Item> booterItem;  // the booster shop, whose coin label follows a collection

  void awake() override;
  void start() override;
  void onDestroy() override;

  void resetAlldayly(const std::string& key);
  void showTextCoinEffect();
  void clickBackDaily();
  void setStateButton();
  bool checkGetAll();
  void rateApp();
  void showStore(tb::SceneObject* store);
};
