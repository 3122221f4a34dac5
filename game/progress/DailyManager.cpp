/*
 * Compares today's date with the stored one at start, moves the day counter on when today is
 * later, saves both and then sets up the buttons for today. dayCount runs from 1 while the buttons
 * are indexed from 0, so today's button is the one at dayCount - 1. awake() gives the buttons
 * their day names and amounts before start() blocks and checks them.
 */
#include "game/progress/DailyManager.h"

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "game/progress/CoinManager.h"
#include "game/progress/StartManager.h"

using tb::Preferences;

void DailyManager::awake() {
  for (size_t i = 0; i < Coins.size(); ++i)
    if (i < btnGetCoin.size() && btnGetCoin[i])
      btnGetCoin[i]->_Start(i < nameDay.size() ? nameDay[i] : "", Coins[i]);
}

void DailyManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void DailyManager::start() {
  Instance = this;
  DayLate = Preferences::getInt("DAYLATE");
  dayCount = Preferences::getInt("DAYCOUNT");
  monthLate = Preferences::getInt("MONTHLATE");
  yearLate = Preferences::getInt("YEARLATE");
  const tb::Date today = tb::LocalDate::today();
  currentDay = today.day;
  currentMonth = today.month;
  // The whole date counts, year included: a clock set back never moves the cycle (nor pays
  // twice in a day), and a new year moves it on like any other new day.
  const auto stamp = [](int year, int month, int day) { return (int64_t{year} * 100 + month) * 100 + day; };
  // Only month and day are known here. If today is 3 January, a stored 30 December lies ahead
  // (1230 against 103) and gets last year, while a stored 2 January (102) gets this year.
  if (!Preferences::hasKey("YEARLATE"))  // a store from before the year was kept: the latest year not ahead of today
    yearLate = stamp(0, monthLate, DayLate) <= stamp(0, currentMonth, currentDay) ? today.year : today.year - 1;
  const bool firstStart = StartManager::Instance && StartManager::Instance->firstTimePlayGame;
  // Year, month and day take separate decimal places, so later dates are larger numbers: 1 January
  // of year 2 gives 20101, above 11231 for 31 December of year 1.
  const bool later = stamp(today.year, currentMonth, currentDay) > stamp(yearLate, monthLate, DayLate);
  // A first start begins at slot 1 whatever was stored. Otherwise a later date moves the cycle by
  // one slot however many days were missed: 5 goes to 6, and 6 wraps to 1.
  if (firstStart) dayCount = 1;
  else if (later) dayCount = dayCount > 5 ? 1 : dayCount + 1;
  // A counter of 0 would point at index -1, and no button would be today's.
  if (dayCount == 0) dayCount = 1;
  // With the clock set back, the stored date stays as it is, so the cycle stands still until a day
  // after that date.
  if (firstStart || later) {
    DayLate = currentDay;
    monthLate = currentMonth;
    yearLate = today.year;
  }
  Preferences::setInt("DAYLATE", DayLate);
  Preferences::setInt("DAYCOUNT", dayCount);
  Preferences::setInt("MONTHLATE", monthLate);
  Preferences::setInt("YEARLATE", yearLate);
  Preferences::flush();
  setStateButton();
  if (winDaily) winDaily->setActive(checkGetAll());
}

// Stores 0 under the day name of every button except the one whose day is `key`.
void DailyManager::resetAlldayly(const std::string& key) {
  for (auto& b : btnGetCoin)
    if (b && b->day != key) Preferences::setInt(b->day, 0);
  Preferences::flush();
}

void DailyManager::showTextCoinEffect() {
  if (booterItem && booterItem->txtCoin) booterItem->txtCoin->text = std::to_string(CoinManager::coin);
}

void DailyManager::clickBackDaily() {
  if (winDaily) winDaily->setActive(false);
}

void DailyManager::setStateButton() {
  for (size_t i = 0; i < btnGetCoin.size(); ++i)
    if (btnGetCoin[i]) btnGetCoin[i]->_blockButton(static_cast<int>(i) != dayCount - 1);
}

// Runs check__() on each button that is set, past today's slot too, but the result depends on
// today's alone. If today's slot has no button the answer is false, and start() leaves the panel
// closed.
bool DailyManager::checkGetAll() {
  bool todayOpen = false;
  for (size_t i = 0; i < btnGetCoin.size(); ++i)
    if (btnGetCoin[i]) {
      const bool collected = btnGetCoin[i]->check__();
      if (static_cast<int>(i) == dayCount - 1) todayOpen = !collected;
    }
  return todayOpen;
}

void DailyManager::rateApp() { tb::AddressOpener::open(StartManager::linkSharegame); }

void DailyManager::showStore(tb::SceneObject* store) {
  if (store) store->setActive(true);
}

TB_COMPONENT(DailyManager) {
  type.field("winDaily", &DailyManager::winDaily)
      .field("nameDay", &DailyManager::nameDay)
      .field("btnGetCoin", &DailyManager::btnGetCoin)
      .field("Coins", &DailyManager::Coins)
      .field("booterItem", &DailyManager::booterItem)
      .method("clickBackDaily", &DailyManager::clickBackDaily)
      .method("rateApp", &DailyManager::rateApp);
}
