#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Preferences.h"
#include "game/match/GUIManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

// The tutorial stores the layout again each time it is made, so a "JOY_LEFT" written to a
// store that had none shows that it ran.
class Tutorial : public WorldOnStoreFile {
 protected:
};

TEST_F(Tutorial, MadeAtALevelStartOnlyWhileNeverShowAgainReadsZeroAndNeverInVersus) {
  struct Case {
    const char* name;
    int neverShowAgain;
    bool versus;
    bool made;
  };
  for (Case c : {Case{"first play", 0, false, true}, Case{"never again", 1, false, false},
                 Case{"versus", 0, true, false}}) {
    SCOPED_TRACE(c.name);
    Preferences::deleteAll();
    if (c.neverShowAgain) Preferences::setInt("NEVERSHOWAGAIN", c.neverShowAgain);
    world->loadScene("Classic_1");
    ASSERT_NE(GUIManager::Instance, nullptr);
    GUIManager::Instance->TwoPlayerSolo = c.versus;
    world->step(2);  // the match's first frame makes it; its own first frame closes it
    EXPECT_EQ(Preferences::hasKey("JOY_LEFT"), c.made);
    EXPECT_EQ(world->runtime().find("/canvasTutorial"), nullptr) << "gone in the frame it starts";
    if (!c.versus) {
      EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf()) << "the mission panel is back";
    }
    if (c.made) {
      EXPECT_EQ(Preferences::getInt("JOY_LEFT"), 0);
      EXPECT_FALSE(GUIManager::Instance->joystickIsLeft);
      EXPECT_EQ(Preferences::getInt("NEVERSHOWAGAIN"), 0) << "closing at start is not never-show-again";
    }
  }
}

TEST_F(Tutorial, KeepsAStoredRightLayout) {
  Preferences::setInt("JOY_LEFT", 1);
  world->loadScene("Classic_1");
  world->step();
  EXPECT_EQ(Preferences::getInt("JOY_LEFT"), 1);
  EXPECT_TRUE(GUIManager::Instance->joystickIsLeft);
}

}  // namespace
}  // namespace tb::test
