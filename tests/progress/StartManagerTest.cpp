/*
 * Prepares a store file, opens it, loads the menu scene and checks what StartManager and
 * CoinManager read, publish and write back. The order matters: building a world resets the process
 * records, so the date, the store and preset values have to come after it. Results are read from
 * the disk without the store, which shows that they were really saved and not only held in memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ProcessRecords.h"
#include "engine/core/RunSummary.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/progress/CoinManager.h"
#include "game/progress/StartManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

using P = Preferences;

// No star total and no year here: the menu's first frame adds those, and the tests using this load
// the scene without running a frame.
P::Values firstStartValues(int day, int month) {
  return {{"FirstTimePlayGame", 1}, {"Classic1", 4},        {"COIN", 50},          {"MUSIC", 1},
          {"SOUND", 1},             {"VIBRATION", 0},       {"BOOSTER_HEALTH", 1}, {"BOOSTER_STRENGH", 1},
          {"BOOSTER_KILL", 1},      {"DAYLATE", day},       {"MONTHLATE", month},  {"DAYCOUNT", 1},
          {"GAMESPEED", 1.0f},      {"Classicunlocked", 1}};
}

// A real store file and a world over the real content; the world resets every record first.
class ProgressTest : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world.reset();
    world = std::make_unique<TestWorld>();
    // Set after the world is built, since the reset would drop the date.
    LocalDate::set(Date{2024, 6, 11});
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }
  // Writes around the store, so the values count only from the next P::open.
  void storeOnDisk(const P::Values& values) {
    writeText(file, P::encode(values));
  }
  std::unique_ptr<TestWorld> world;
};

TEST_F(ProgressTest, FirstStartWritesExactlyTheFourteenDefaults) {
  for (Date date : {Date{2024, 6, 11}, Date{2023, 12, 31}, Date{2025, 1, 1}}) {
    SCOPED_TRACE(std::to_string(date.month) + "/" + std::to_string(date.day));
    // The old world must be gone first; make_unique alone would build the new one while the old
    // one still lives.
    world.reset();
    world = std::make_unique<TestWorld>();
    LocalDate::set(date);
    std::filesystem::remove(file);
    ASSERT_TRUE(P::open(file));
    // A preset of 0 lets the last check show that the first start puts the time scale back to 1.
    Time::scale = 0;

    world->loadScene("Start");
    ASSERT_NE(StartManager::Instance, nullptr);
    EXPECT_TRUE(StartManager::Instance->firstTimePlayGame);
    EXPECT_FALSE(P::hasPendingWrites());
    EXPECT_EQ(onDisk(file), firstStartValues(date.day, date.month));
    EXPECT_EQ(CoinManager::coin, 50);
    EXPECT_EQ(BadLogic::speedVelocity, 1.0f);
    EXPECT_EQ(Time::scale, 1.0f);
  }
}

TEST_F(ProgressTest, OnlyANewInstallGetsTheDefaults) {
  struct Case {
    const char* name;
    P::Values before;
    bool newInstall;
  };
  // Only the int 1 marks an existing install. 0, 2 and the float 1.0 all lead to a first start,
  // while lost or zero values beside a valid flag do not.
  const Case cases[] = {
      {"coins spent to zero", {{"FirstTimePlayGame", 1}, {"COIN", 0}}, false},
      {"boosters used up",
       {{"FirstTimePlayGame", 1}, {"COIN", 7}, {"BOOSTER_HEALTH", 0}, {"BOOSTER_STRENGH", 0}, {"BOOSTER_KILL", 0}},
       false},
      {"everything but the flag lost", {{"FirstTimePlayGame", 1}}, false},
      {"flag 0 with progress", {{"FirstTimePlayGame", 0}, {"COIN", 999}, {"Classic2", 3}}, true},
      {"flag 2", {{"FirstTimePlayGame", 2}}, true},
      {"flag stored as a float", {{"FirstTimePlayGame", 1.0f}}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.reset();
    world = std::make_unique<TestWorld>();
    LocalDate::set(Date{2024, 6, 11});
    storeOnDisk(c.before);
    const std::string bytesBefore = readText(file);
    ASSERT_TRUE(P::open(file));

    world->loadScene("Start");
    ASSERT_NE(StartManager::Instance, nullptr);
    EXPECT_EQ(StartManager::Instance->firstTimePlayGame, c.newInstall);
    if (c.newInstall) {
      P::Values expected = firstStartValues(11, 6);
      // emplace leaves existing keys alone, so the defaults win: COIN 999 becomes 50 and the flag
      // becomes 1, while Classic2 stays 3.
      for (auto& [k, v] : c.before) expected.emplace(k, v);  // other keys are kept
      EXPECT_EQ(onDisk(file), expected);
      EXPECT_EQ(CoinManager::coin, 50);
      EXPECT_EQ(BadLogic::speedVelocity, 1.0f);
    } else {
      // An existing install must not even be rewritten with equal values in another layout.
      EXPECT_EQ(readText(file), bytesBefore);
      EXPECT_EQ(P::values(), c.before);
      // In the case with only the flag, COIN is absent and both sides are 0.
      EXPECT_EQ(CoinManager::coin, P::getInt("COIN"));
      EXPECT_EQ(BadLogic::speedVelocity, 0.0f);  // filled only when a level loads
    }
  }
}

TEST_F(ProgressTest, ToLevelOneOpensTheMenuOnTheLevelGrid) {
  struct Case {
    P::Values before;
    bool loadLevel;
  };
  // Again only the int 1 counts; other numbers, a float and a missing key open the plain menu.
  const Case cases[] = {
      {{{"ToLevel", 1}}, true},
      {{{"ToLevel", 0}}, false},
      {{{"ToLevel", 2}}, false},
      {{{"ToLevel", 1.0f}}, false},
      {{}, false},
  };
  for (auto& c : cases) {
    world.reset();
    world = std::make_unique<TestWorld>();
    storeOnDisk(c.before);
    ASSERT_TRUE(P::open(file));
    world->loadScene("Start");
    ASSERT_NE(StartManager::Instance, nullptr);
    EXPECT_EQ(StartManager::Instance->loadLevel, c.loadLevel) << P::encode(c.before);
  }
}

TEST_F(ProgressTest, TheLastCreatedMenuManagerIsTheInstance) {
  ASSERT_TRUE(P::open(file));
  auto* a = world->create("A")->addComponent<StartManager>();
  // The component registers itself while it is being added, with no frame needed.
  EXPECT_EQ(StartManager::Instance, a);
  auto* b = world->create("B")->addComponent<StartManager>();
  EXPECT_EQ(StartManager::Instance, b);
  EXPECT_TRUE(a->firstTimePlayGame);
  EXPECT_FALSE(b->firstTimePlayGame);  // the first one already ran the first start
  world->runtime().destroy(&b->object());
  world->step();
  // The slot is emptied, not handed back to the first manager, although that one still exists.
  EXPECT_EQ(StartManager::Instance, nullptr);
}

TEST_F(ProgressTest, CoinsAndStarsSaturateInsteadOfWrapping) {
  struct Case {
    int start, amount, result;
  };
  // 2147483600 + 100 would pass the int maximum and stops at 2147483647; 10 - 50 stops at 0. The
  // lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  for (const Case& c : {Case{5, 3, 8}, Case{2147483647, 30, 2147483647}, Case{2147483600, 100, 2147483647},
                        Case{10, -50, 0}, Case{0, -2147483647 - 1, 0}, Case{2147483647, -2147483647 - 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
    CoinManager::coin = c.start;
    CoinManager::AddCoin(c.amount);
    EXPECT_EQ(CoinManager::coin, c.result);
    CoinManager::totalStar = c.start;
    CoinManager::AddStar(c.amount);
    EXPECT_EQ(CoinManager::totalStar, c.result);
  }
  // Negative values in the file are raised to 0 on reading as well.
  storeOnDisk({{"COIN", -40}, {"TOTALSTAR", -2}});
  ASSERT_TRUE(P::open(file));
  CoinManager::GetCoin();
  CoinManager::GetToltalStar();
  EXPECT_EQ(CoinManager::coin, 0);
  EXPECT_EQ(CoinManager::totalStar, 0);
}

TEST_F(ProgressTest, CoinManagerMovesTheBalanceThroughTheStore) {
  storeOnDisk({{"COIN", 120}, {"TOTALSTAR", 9}});
  ASSERT_TRUE(P::open(file));
  EXPECT_EQ(CoinManager::coin, 0);  // nothing is read until asked
  CoinManager::GetCoin();
  CoinManager::GetToltalStar();
  EXPECT_EQ(CoinManager::coin, 120);
  EXPECT_EQ(CoinManager::totalStar, 9);

  CoinManager::AddCoin(-150);  // spenders compare first; a balance still never goes below zero
  // AddCoin and AddStar change only memory; the Up calls write the totals to the store and flush
  // it.
  CoinManager::UpCoin();
  CoinManager::AddStar(3);
  CoinManager::UpTotalStar();
  EXPECT_FALSE(P::hasPendingWrites());
  // 120 - 150 stops at 0, and 9 + 3 gives 12.
  EXPECT_EQ(onDisk(file), (P::Values{{"COIN", 0}, {"TOTALSTAR", 12}}));

  nlohmann::ordered_json summary;
  RunSummary::fill(summary);
  EXPECT_EQ(summary["coins"], 0);

  ProcessRecords::resetAll();
  EXPECT_EQ(CoinManager::coin, 0);
  // The star total stood at 12 before the reset.
  EXPECT_EQ(CoinManager::totalStar, 0);
}

}  // namespace
}  // namespace tb::test
