/*
 * Checks how RAMMode looks up modes, picks the next level and opens locked ones, with results read
 * from a real store. Its current mode, level and limits are static, so a test sets the ones it
 * depends on before the call. In the store a level without a value is locked, and opening it
 * writes 4.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Preferences.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

using P = Preferences;

class RAMModeTest : public PrefsFolder {
 protected:
  // The base set-up comes first because it creates the folder and sets `file`. The store is opened
  // last, after the new world has reset the process records.
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(P::open(file));
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }
  // Each record starts with key, shown name and number of levels, and ends with the key of the
  // next mode.
  static std::vector<MODEINFO> catalog() {
    return {{"Classic", "Classic", 12, 0, "box", Color::white(), 0, "Boxer"},
            {"Boxer", "Boxing", 12, 300, "box", Color::white(), 1, "Weapon"}};
  }
  std::unique_ptr<TestWorld> world;
};

TEST_F(RAMModeTest, LookupKeepsTheRecordFoundLast) {
  EXPECT_EQ(RAMMode::_MODEINFO("Classic").keyMode, "");  // nothing registered yet
  RAMMode::CreateClould(catalog());
  EXPECT_EQ(RAMMode::_MODEINFO("Boxer").nameUI, "Boxing");
  // An unknown key leaves the previous record in place, so "Boxer" is still returned.
  EXPECT_EQ(RAMMode::_MODEINFO("Nowhere").nameUI, "Boxing");
  EXPECT_EQ(RAMMode::_MODEINFO("Classic").price, 0);
}

TEST_F(RAMModeTest, TheLevelAfterAWinBecomesCurrent) {
  struct Case {
    int nextState;
    int storedAfter;
    bool replay;
  };
  // An absent value (0) is opened as 4, and 4 stays; both count as not yet played. Other values
  // are kept and mark a replay.
  const Case cases[] = {{0, 4, false}, {4, 4, false}, {2, 2, true}, {3, 3, true}, {7, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextState);
    P::deleteAll();
    if (c.nextState) P::setInt("Classic6", c.nextState);
    // Clears pending writes, so the check at the end concerns moveToNextLevel alone.
    P::flush();
    RAMMode::nameMode = "Classic";
    RAMMode::nameLevel = "5";
    // Starts as the opposite of the expected value, so the call has to set it.
    RAMMode::replay = !c.replay;
    RAMMode::moveToNextLevel(false);
    EXPECT_EQ(RAMMode::nameLevel, "6");
    EXPECT_EQ(RAMMode::levelScene(), "Classic_6");
    EXPECT_EQ(P::getInt("Classic6"), c.storedAfter);
    EXPECT_EQ(RAMMode::replay, c.replay);
    EXPECT_FALSE(P::hasPendingWrites());
  }
}

TEST_F(RAMModeTest, WinningTheLastLevelOpensTheNextModeWithTheBonus) {
  RAMMode::CreateClould(catalog());
  CoinManager::coin = 20;
  RAMMode::nameMode = "Classic";
  RAMMode::nameLevel = "12";
  RAMMode::maxlevel = 12;
  RAMMode::keyModeNext = "Boxer";
  ASSERT_TRUE(RAMMode::isLastLevel());

  RAMMode::unlockNextMode();
  EXPECT_EQ(CoinManager::coin, 70);
  // Comparing the whole store shows that only these three keys were written: the opened level, the
  // mode and 20 + 50 coins.
  EXPECT_EQ(onDisk(file), (P::Values{{"Boxer1", 4}, {"Boxerunlocked", 1}, {"COIN", 70}}));

  // True moves to level 1 of the next mode, taking its limit, name and successor from the catalog.
  RAMMode::moveToNextLevel(true);
  EXPECT_EQ(RAMMode::levelScene(), "Boxer_1");
  EXPECT_EQ(RAMMode::maxlevel, 12);
  EXPECT_EQ(RAMMode::keyModeNext, "Weapon");
  EXPECT_EQ(RAMMode::nameUI, "Boxing");
  EXPECT_FALSE(RAMMode::replay);
  EXPECT_FALSE(RAMMode::isLastLevel());
}

TEST_F(RAMModeTest, OpeningTheCurrentLevelTouchesOnlyALockedOne) {
  RAMMode::nameMode = "Classic";
  for (auto [level, before, after] : {std::tuple{"2", 0, 4}, {"3", 2, 2}, {"4", 4, 4}}) {
    RAMMode::nameLevel = level;
    if (before) P::setInt(std::string("Classic") + level, before);
    RAMMode::openCurrentLevel();
    EXPECT_EQ(P::getInt(std::string("Classic") + level), after) << level;
  }
  // A fresh process resumes with no mode length: no level counts as the last one.
  RAMMode::resetForTests();
  EXPECT_FALSE(RAMMode::isLastLevel());
}

}  // namespace
}  // namespace tb::test
