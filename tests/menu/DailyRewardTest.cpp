/*
 * Drives the real menu scene over a prepared store file and a chosen date, then checks which day
 * slot is offered, what it pays and what is left on disk. One test runs a table of stored visits
 * against new dates, with a fresh world for each row. The other follows a single reward from the
 * click to a restart on the same day. The date and the store must be in place before openMenu,
 * which opens the store and loads the scene at once.
 */
#include <gtest/gtest.h>

#include "game/match/Booster_Item.h"
#include "game/progress/CoinManager.h"
#include "tests/menu/MenuFixture.h"

namespace tb::test {
namespace {

using P = Preferences;

// `dayCount` and `collected` are independent: day count 2 with "Day 1" collected means slot 2 is
// still open. A null `collected` marks no slot.
P::Values lastVisit(Date d, int dayCount, const char* collected) {
  P::Values v = {{"FirstTimePlayGame", 1}, {"COIN", 10},           {"DAYLATE", d.day},
                 {"MONTHLATE", d.month},   {"YEARLATE", d.year},   {"DAYCOUNT", dayCount},
                 {"privacyPanel", 1}};
  if (collected) v[collected] = 1;
  return v;
}

TEST_F(MenuTest, TheDailyCycleMovesOneSlotOnEachLaterDateAndNeverBack) {
  struct Case {
    const char* name;
    P::Values before;
    Date visit;
    int dayCount;
    bool panel;
    // The date expected in the file afterwards. It differs from `visit` only in the rows where the
    // date went backwards, since the later date is kept.
    Date stored;
  };
  const Case cases[] = {
      {"first start", {}, {2025, 3, 14}, 1, true, {2025, 3, 14}},
      {"same day, collected", lastVisit({2025, 6, 11}, 1, "Day 1"), {2025, 6, 11}, 1, false, {2025, 6, 11}},
      {"same day, not collected", lastVisit({2025, 6, 11}, 2, "Day 1"), {2025, 6, 11}, 2, true, {2025, 6, 11}},
      {"next day", lastVisit({2025, 6, 11}, 1, "Day 1"), {2025, 6, 12}, 2, true, {2025, 6, 12}},
      {"four days away", lastVisit({2025, 6, 11}, 1, "Day 1"), {2025, 6, 15}, 2, true, {2025, 6, 15}},
      {"sixth slot wraps", lastVisit({2025, 6, 11}, 6, "Day 6"), {2025, 6, 12}, 1, true, {2025, 6, 12}},
      {"month change", lastVisit({2025, 6, 30}, 3, "Day 3"), {2025, 7, 1}, 4, true, {2025, 7, 1}},
      {"year change", lastVisit({2024, 12, 31}, 3, "Day 3"), {2025, 1, 1}, 4, true, {2025, 1, 1}},
      {"later day of an earlier month (clock set back)", lastVisit({2025, 7, 5}, 3, "Day 3"), {2025, 6, 20}, 3, false,
       {2025, 7, 5}},
      {"earlier year", lastVisit({2025, 1, 2}, 2, "Day 2"), {2024, 12, 30}, 2, false, {2025, 1, 2}},
      {"a store that kept no year, same day",
       {{"FirstTimePlayGame", 1}, {"DAYLATE", 11}, {"MONTHLATE", 6}, {"DAYCOUNT", 1}, {"Day 1", 1}}, {2025, 6, 11}, 1,
       false, {2025, 6, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newWorld();
    // Must follow newWorld, which sets the date to 11 June 2025.
    LocalDate::set(c.visit);
    // openMenu writes nothing for an empty map, so only this removal gives such a row a missing
    // store.
    std::filesystem::remove(file);
    openMenu(c.before);
    EXPECT_EQ(P::getInt("DAYCOUNT"), c.dayCount);
    EXPECT_EQ(shown("/Canvas/Daily/Window"), c.panel);
    EXPECT_EQ(onDisk(file).at("DAYLATE"), P::Value(c.stored.day));
    EXPECT_EQ(onDisk(file).at("MONTHLATE"), P::Value(c.stored.month));
    EXPECT_EQ(onDisk(file).at("YEARLATE"), P::Value(c.stored.year));
    if (c.panel) {
      for (int slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(shown("/Canvas/Daily/Window/Panel/Slot" + std::to_string(slot) + "/Cover"), slot != c.dayCount)
            << "slot " << slot;
    }
  }
}

TEST_F(MenuTest, TodaysSlotPaysOnceAndThePanelClosesInRealTime) {
  P::Values before = lastVisit({2025, 6, 10}, 2, "Day 2");
  before["Day 1"] = 0;
  openMenu(before);  // the 11th: slot 3 is today's
  ASSERT_TRUE(shown("/Canvas/Daily/Window"));
  EXPECT_EQ(text("/Canvas/Daily/Window/Panel/Slot3/Amount"), "40");

  click("/Canvas/Daily/Window/Panel/Slot2", 0);  // covered: no pay
  EXPECT_EQ(CoinManager::coin, 10);
  // Frozen game time shows that both the payment and the closing of the panel work without it.
  world->setTimeScale(0);
  click("/Canvas/Daily/Window/Panel/Slot3", 0);
  // The second click on the same slot must add nothing: 10 + 40 stays 50.
  click("/Canvas/Daily/Window/Panel/Slot3", 0);
  EXPECT_EQ(CoinManager::coin, 50);
  world->step();
  EXPECT_EQ(text("/Canvas/TopBar/Coins/Value"), "50");
  auto shops = world->runtime().findAllOfType<Booster_Item>(true);  // the shop is closed, its label kept up
  ASSERT_EQ(shops.size(), 1u);
  EXPECT_EQ(shops[0]->txtCoin->text, "50");
  EXPECT_FALSE(P::hasPendingWrites());
  const P::Values stored = onDisk(file);
  EXPECT_EQ(stored.at("COIN"), P::Value(50));
  // Starting a new day cleared "Day 2", which was stored as 1, so only slot 3 is marked.
  for (int slot = 1; slot <= 6; ++slot)
    EXPECT_EQ(stored.at("Day " + std::to_string(slot)), P::Value(slot == 3 ? 1 : 0)) << "slot " << slot;

  world->advanceRealTime(1.38);
  EXPECT_TRUE(shown("/Canvas/Daily/Window"));
  world->advanceRealTime(0.15);
  EXPECT_FALSE(shown("/Canvas/Daily/Window"));

  // Back on the same day: nothing more to collect.
  newWorld();
  // Without values the store file is used as the first run left it.
  openMenu();
  EXPECT_FALSE(shown("/Canvas/Daily/Window"));
  EXPECT_EQ(P::getInt("DAYCOUNT"), 3);
}

}  // namespace
}  // namespace tb::test
