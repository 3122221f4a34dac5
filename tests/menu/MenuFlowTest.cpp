/*
 * Plays the real menu scene as a player would and checks which panels, labels and scenes appear,
 * where the focus is and what the store file holds. The tests open the menu on a store they fill
 * themselves, then send clicks or keys through the fixture, whose waits let fades and delayed
 * loads finish before the next check. Choices also land in process-wide records such as RAMMode,
 * CoinManager and GlobalAudio, which outlive a scene load. A test that needs a second fresh start
 * therefore calls newWorld first and opens the menu afterwards.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/GlobalAudio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/fighter/BadLogic.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "tests/menu/MenuFixture.h"

namespace tb::test {
namespace {

using P = Preferences;
using K = EventSystem::Key;

// A returning player. The stored date equals the one newWorld sets, so the daily window stays
// closed, and the privacy entry keeps its panel away; either would cover the start panel. Classic1
// at 4 stands for a level that is open but not completed: it earns no stars and does not count as
// a replay.
const P::Values kPlayed = {{"FirstTimePlayGame", 1}, {"COIN", 50},    {"Classic1", 4},  {"Classicunlocked", 1},
                           {"GAMESPEED", 1.5f},      {"DAYLATE", 11}, {"MONTHLATE", 6}, {"YEARLATE", 2025},
                           {"DAYCOUNT", 1},          {"Day 1", 1},    {"privacyPanel", 1}};

TEST_F(MenuTest, TheMouseWalksFromTheStartPanelIntoTheFirstLevel) {
  openMenu(kPlayed);
  EXPECT_TRUE(shown("/Canvas/GUIStart"));
  EXPECT_FALSE(shown("/Canvas/Daily/Window"));  // today's slot is already collected
  click("/Canvas/GUIStart/Play");
  EXPECT_TRUE(shown("/Canvas/GUIContinue"));
  EXPECT_FALSE(shown("/Canvas/GUIStart"));
  click("/Canvas/GUIContinue/Modes");
  EXPECT_TRUE(shown("/Canvas/GUISelectMode"));
  click("/Canvas/GUISelectMode/Back");  // back from the mode list lands on the hub
  EXPECT_TRUE(shown("/Canvas/GUIContinue"));
  click("/Canvas/GUIContinue/Modes");
  click("/Canvas/GUISelectMode/Modes/Classic/Play");
  ASSERT_TRUE(shown("/Canvas/GUISelect"));
  EXPECT_EQ(text("/Canvas/GUISelect/Heading"), "Classic");
  EXPECT_EQ(RAMMode::maxlevel, 12);
  EXPECT_EQ(RAMMode::nameMode, "Classic");  // set only when a level is chosen

  // Level 2 is locked: pressing it changes nothing.
  EXPECT_TRUE(shown("/Canvas/GUISelect/Grid/Level2/Lock"));
  EXPECT_FALSE(shown("/Canvas/GUISelect/Grid/Level13"));
  // The 7 is a marker: if the press on locked level 2 were accepted, it would become "2". The
  // one-second wait outlasts the half-second load delay, so a load started by mistake would show
  // in the scene name.
  RAMMode::nameLevel = "7";
  click("/Canvas/GUISelect/Grid/Level2", 1.0);
  EXPECT_EQ(world->runtime().sceneName(), "Start");
  EXPECT_EQ(RAMMode::nameLevel, "7");

  // Level 1 loads half a real second after the press, even with time frozen.
  world->setTimeScale(0);
  // The checks sit on both sides of the half second: 0.4 s is too early, and 0.4 + 0.2 = 0.6 s is
  // past it. With time scale 0, a delay counted in game time would never end.
  click("/Canvas/GUISelect/Grid/Level1", 0.4);
  EXPECT_EQ(world->runtime().sceneName(), "Start");
  world->advanceRealTime(0.2);
  EXPECT_EQ(world->runtime().sceneName(), "Classic_1");
  EXPECT_EQ(RAMMode::nameMode, "Classic");
  EXPECT_EQ(RAMMode::nameLevel, "1");
  EXPECT_EQ(RAMMode::keyModeNext, "Weapon");
  EXPECT_FALSE(RAMMode::replay);
  EXPECT_EQ(BadLogic::speedVelocity, 1.5f);
}

// Each key reaches the event system in the input step of the next frame. Moves of the focus need
// only the short default wait; presses that change the panel wait 0.3 s for its fade.
TEST_F(MenuTest, TheKeyboardAloneWalksTheSameWayWithAVisibleFocus) {
  openMenu(kPlayed);
  EXPECT_FALSE(events->focusShown());
  key(K::Submit);  // the first press shows the focus
  EXPECT_TRUE(events->focusShown());
  EXPECT_EQ(focused(), "/Canvas/GUIStart/Play");
  key(K::Submit, 0.3);
  ASSERT_TRUE(shown("/Canvas/GUIContinue"));
  EXPECT_EQ(focused(), "/Canvas/GUIContinue/Continue");  // the focus follows the panel
  key(K::Down);
  EXPECT_EQ(focused(), "/Canvas/GUIContinue/Modes");
  key(K::Submit, 0.3);
  ASSERT_TRUE(shown("/Canvas/GUISelectMode"));
  EXPECT_EQ(focused(), "/Canvas/GUISelectMode/Modes/Classic/Play");
  // Weapon is not bought in this store, so its Play button is not interactable and the focus lands
  // on Unlock instead.
  key(K::Next);
  EXPECT_EQ(focused(), "/Canvas/GUISelectMode/Modes/Weapon/Unlock");
  key(K::Previous);
  key(K::Submit, 0.3);
  ASSERT_TRUE(shown("/Canvas/GUISelect"));
  EXPECT_EQ(focused(), "/Canvas/GUISelect/Grid/Level1");
  key(K::Right);  // locked levels take no focus
  EXPECT_EQ(focused(), "/Canvas/GUISelect/Back");
  key(K::Up);
  EXPECT_EQ(focused(), "/Canvas/GUISelect/Grid/Level1");
  key(K::Back, 0.3);  // Escape goes back one panel at a time
  EXPECT_TRUE(shown("/Canvas/GUISelectMode"));
  key(K::Back, 0.3);
  EXPECT_TRUE(shown("/Canvas/GUIContinue"));
  key(K::Back, 0.3);
  EXPECT_TRUE(shown("/Canvas/GUIStart"));
  key(K::Back, 0.3);
  EXPECT_TRUE(shown("/Canvas/GUIExit"));
  EXPECT_EQ(focused(), "/Canvas/GUIExit/Window/No");  // the safe answer first
  key(K::Back, 0.3);
  EXPECT_FALSE(shown("/Canvas/GUIExit"));
  EXPECT_FALSE(Input::quitRequested());
  EXPECT_EQ(focused(), "/Canvas/GUIStart/Play");

  // The whole route again without stops: Play, down to Modes, Classic, then level 1. It relies on
  // the first focus of each panel checked above, and the last wait is 0.6 s because the level
  // loads half a second after the press.
  key(K::Submit, 0.3);
  key(K::Down);
  key(K::Submit, 0.3);
  key(K::Submit, 0.3);
  key(K::Submit, 0.6);
  EXPECT_EQ(world->runtime().sceneName(), "Classic_1");
}

// The price is 200 coins, so 250 leaves 50. That remainder is then too little for the next mode,
// which lets one test cover both the purchase and the refusal.
TEST_F(MenuTest, AModeIsBoughtOnlyWithEnoughCoins) {
  P::Values values = kPlayed;
  values["COIN"] = 250;
  openMenu(values);
  click("/Canvas/GUIStart/Play");
  click("/Canvas/GUIContinue/Modes");
  EXPECT_EQ(text("/Canvas/TopBar/Coins/Value"), "250");
  EXPECT_TRUE(shown("/Canvas/GUISelectMode/Modes/Weapon/Unlock"));
  EXPECT_FALSE(find("/Canvas/GUISelectMode/Modes/Weapon/Play")->getComponent<Button>()->interactable);

  click("/Canvas/GUISelectMode/Modes/Weapon/Unlock");
  EXPECT_EQ(CoinManager::coin, 50);
  EXPECT_EQ(text("/Canvas/TopBar/Coins/Value"), "50");
  EXPECT_FALSE(shown("/Canvas/GUISelectMode/Modes/Weapon/Unlock"));
  // The purchase must already be in the file, not waiting for a later save. Buying also writes 4
  // for the mode's level 1, which opens it without marking it completed.
  EXPECT_FALSE(P::hasPendingWrites());
  EXPECT_EQ(onDisk(file).at("Weaponunlocked"), P::Value(1));
  EXPECT_EQ(onDisk(file).at("Weapon1"), P::Value(4));
  EXPECT_EQ(onDisk(file).at("COIN"), P::Value(50));

  // 50 coins do not buy the 400-coin mode: nothing changes.
  const std::string before = readText(file);
  // Capturing starts after the purchase, so the message can only come from the refused press.
  // Comparing the whole file text catches a change to any key, not just to the coins.
  LogCapture log;
  click("/Canvas/GUISelectMode/Modes/Boxer/Unlock");
  EXPECT_TRUE(log.contains("Khong du tien unlock mode"));
  EXPECT_EQ(CoinManager::coin, 50);
  EXPECT_EQ(readText(file), before);
  EXPECT_TRUE(shown("/Canvas/GUISelectMode/Modes/Boxer/Unlock"));

  // The bought mode opens on its level 1; a level whose scene is not built yet says so.
  click("/Canvas/GUISelectMode/Modes/Weapon/Play");
  EXPECT_EQ(text("/Canvas/GUISelect/Heading"), "Weapons");
  EXPECT_FALSE(shown("/Canvas/GUISelect/Grid/Level1/Lock"));
  EXPECT_TRUE(shown("/Canvas/GUISelect/Grid/Level2/Lock"));
  // This part applies only while the content has no Weapon_1 scene; once it has one, the same
  // press would load it and the panel would not appear.
  if (!world->content().hasScene("Weapon_1")) {
    click("/Canvas/GUISelect/Grid/Level1", 1.0);
    EXPECT_TRUE(shown("/Canvas/GUIComingSoon"));
    EXPECT_EQ(world->runtime().sceneName(), "Start");
  }
}

// Two starts in one test. The first store names no level to continue, so the button says so and
// pressing it does nothing, even after a full second.
TEST_F(MenuTest, ContinueResumesTheLevelStartedLast) {
  openMenu(kPlayed);
  click("/Canvas/GUIStart/Play");
  EXPECT_EQ(text("/Canvas/GUIContinue/Continue/Info"), "< Unavailable >");
  EXPECT_EQ(text("/Canvas/GUIContinue/Endless/Best"), " 0");
  click("/Canvas/GUIContinue/Continue", 1.0);
  EXPECT_EQ(world->runtime().sceneName(), "Start");

  // The new world clears the process records of the first half, so what Continue shows next can
  // only come from the values written below.
  newWorld();
  P::Values values = kPlayed;
  values["MODE_CONTINUE"] = std::string("Classic");
  values["LEVEL_CONTINUE"] = 1;
  values["BESTKILL"] = 12;
  values["GAMESPEED"] = 0.8f;
  openMenu(values);
  click("/Canvas/GUIStart/Play");
  EXPECT_EQ(text("/Canvas/GUIContinue/Continue/Info"), "< Classic 1 >");
  EXPECT_EQ(text("/Canvas/GUIContinue/Endless/Best"), " 12");
  world->setTimeScale(0);
  click("/Canvas/GUIContinue/Continue", 0.6);
  EXPECT_EQ(world->runtime().sceneName(), "Classic_1");
  EXPECT_EQ(RAMMode::levelScene(), "Classic_1");
  EXPECT_FALSE(RAMMode::replay);
  EXPECT_EQ(BadLogic::speedVelocity, 0.8f);
}

TEST_F(MenuTest, StarsAreTotalledPerModeAndOverall) {
  P::Values values = kPlayed;
  // The first entry spells out std::pair and so fixes the element type for the braced ones after
  // it.
  for (auto [k, v] : {std::pair{"Classic1", 3}, {"Classic2", 2}, {"Classic3", 4}, {"Classic4", 0}, {"Classic5", 7}, {"Weapon1", 1}})
    values[k] = v;
  openMenu(values);
  // The store held no total: opening the menu adds it up and saves it. A 4 adds nothing, so
  // Classic gives 3 + 2 + 0 + 0 + 7 = 12, and Weapon's 1 makes 13.
  EXPECT_EQ(onDisk(file).at("TOTALSTAR"), P::Value(13));
  EXPECT_EQ(CoinManager::totalStar, 13);
  EXPECT_EQ(text("/Canvas/TopBar/Stars/Value"), "13");
  click("/Canvas/GUIStart/Play");
  click("/Canvas/GUIContinue/Modes");
  // The 36 is twelve levels of three stars. The 7 counts in full here, although the level's button
  // shows at most three stars.
  EXPECT_EQ(text("/Canvas/GUISelectMode/Modes/Classic/Stars/Count"), "12/36");
  EXPECT_EQ(text("/Canvas/GUISelectMode/Modes/Weapon/Stars/Count"), "1/36");
  click("/Canvas/GUISelectMode/Modes/Classic/Play");
  // 3, 2, open, locked, 7: stars earned 3, 2, 0, none shown, 3; an earned one is gold.
  const int expected[] = {3, 2, 0, -1, 3};
  for (int level = 1; level <= 5; ++level) {
    const std::string button = "/Canvas/GUISelect/Grid/Level" + std::to_string(level);
    // Colours are compared with the button's own fields, so a restyled scene does not break the
    // test. For level 2 with 2 earned, stars 1 and 2 must be active and star 3 normal; for locked
    // level 4 the -1 means no star object is shown at all.
    const ButtonLevel* b = find(button)->getComponent<ButtonLevel>();
    for (int star = 1; star <= 3; ++star) {
      const std::string path = button + "/Star" + std::to_string(star);
      SCOPED_TRACE(path);
      ASSERT_EQ(shown(path), expected[level - 1] >= 0);
      if (shown(path))
        EXPECT_EQ(find(path)->getComponent<Image>()->color, star <= expected[level - 1] ? b->colorStarActive : b->colorStarNormal);
    }
  }
  EXPECT_TRUE(shown("/Canvas/GUISelect/Grid/Level4/Lock"));
  EXPECT_EQ(text("/Canvas/GUISelect/Grid/Level4/Number"), "4");  // the number shows on a locked level too

  // A completed level is replayed: its missions pay again.
  click("/Canvas/GUISelect/Grid/Level1", 0.6);
  EXPECT_EQ(world->runtime().sceneName(), "Classic_1");
  // Classic1 is 3 here, a completed level; the same press with the 4 of kPlayed leaves replay
  // false.
  EXPECT_TRUE(RAMMode::replay);
}

TEST_F(MenuTest, ToLevelOpensTheGridOfTheCurrentMode) {
  P::Values values = kPlayed;
  values["ToLevel"] = 1;
  openMenu(values);
  EXPECT_TRUE(shown("/Canvas/GUISelect"));
  EXPECT_FALSE(shown("/Canvas/GUIStart"));
  EXPECT_EQ(text("/Canvas/GUISelect/Heading"), "Classic");
  EXPECT_TRUE(shown("/Canvas/GUISelect/Grid/Level12"));

  // A match's levels button asks for the grid once, through the process-wide record.
  for (bool asked : {true, false}) {
    // The world must come first: building it resets the process records and would wipe the flag
    // set on the next line.
    newWorld();
    RAMMode::toLevels = asked;
    openMenu(kPlayed);
    EXPECT_EQ(shown("/Canvas/GUISelect"), asked);
    EXPECT_EQ(shown("/Canvas/GUIStart"), !asked);
    // Opening the menu uses up the request, so the next opening starts at the start panel again.
    EXPECT_FALSE(RAMMode::toLevels);
  }
}

TEST_F(MenuTest, ExitAsksFirstAndYesQuits) {
  openMenu(kPlayed);
  click("/Canvas/GUIStart/Exit");
  ASSERT_TRUE(shown("/Canvas/GUIExit"));
  click("/Canvas/GUIExit/Window/No");
  EXPECT_FALSE(shown("/Canvas/GUIExit"));
  EXPECT_FALSE(Input::quitRequested());
  click("/Canvas/GUIStart/Exit");
  click("/Canvas/GUIExit/Window/Yes");
  EXPECT_TRUE(Input::quitRequested());
}

TEST_F(MenuTest, OptionsAndBoostersOpenOverTheStartPanelAndClose) {
  openMenu(kPlayed);
  for (auto [open, panel, close] :
       {std::tuple{"/Canvas/GUIStart/Options", "/Canvas/GUIOptions", "/Canvas/GUIOptions/Window/Close"},
        std::tuple{"/Canvas/GUIStart/Boosters", "/Canvas/GUIBoosters", "/Canvas/GUIBoosters/Panel/Close"}}) {
    click(open);
    EXPECT_TRUE(shown(panel)) << panel;
    key(K::Submit);
    // A prefix test: rfind from position 0 gives 0 only if the path begins with the panel's. With
    // no focus the path is empty and the check fails as well.
    EXPECT_EQ(focused().rfind(panel, 0), 0u) << focused();  // the focus stays inside the open panel
    click(close);
    EXPECT_FALSE(shown(panel)) << panel;
    EXPECT_TRUE(shown("/Canvas/GUIStart"));
  }
}

TEST_F(MenuTest, TheSoundButtonPausesAllAudioForTheProcessAndItsMarkFollows) {
  P::Values values = kPlayed;
  values["MUSIC"] = 1;
  openMenu(values);
  // The backend belongs to the runtime's audio system, not to the scene, so this reference still
  // holds after the menu is loaded again below.
  SilentAudioBackend& rec = *AudioSystem::of(world->runtime())->silent();
  ASSERT_EQ(rec.audible("music1"), 1) << "the menu's track plays";
  const std::string before = readText(file);
  click("/Canvas/GUIStart/Sound");
  EXPECT_TRUE(GlobalAudio::paused());
  EXPECT_EQ(rec.audible("music1"), 0);
  EXPECT_TRUE(shown("/Canvas/GUIStart/Sound/Off"));
  EXPECT_EQ(find("/Canvas/GUIStart/Sound/Icon")->getComponent<Image>()->sprite, "circle");
  // The menu opened again while the pause holds shows it too; nothing of it is stored.
  world->loadScene("Start");
  // The scene is reloaded in the same world on purpose; newWorld would reset the process-wide
  // pause that has to carry over.
  world->advanceRealTime(1.1);
  EXPECT_TRUE(shown("/Canvas/GUIStart/Sound/Off"));
  EXPECT_EQ(readText(file), before);
  click("/Canvas/GUIStart/Sound");
  EXPECT_FALSE(GlobalAudio::paused());
  EXPECT_FALSE(shown("/Canvas/GUIStart/Sound/Off"));
  // Exactly one copy is heard: the reload must not leave the old menu's track playing beside the
  // new one.
  EXPECT_EQ(rec.audible("music1"), 1);
}

}  // namespace
}  // namespace tb::test


