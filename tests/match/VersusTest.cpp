/*
 * Checks the two-player arenas: who is announced when a fighter falls, how the second player's
 * canvas follows pause and end, and how the arena is left or entered again. Most tests load an
 * arena, wait out its countdown and then act through the scene's singletons. Delays are checked by
 * advancing real time to just before and just after they should end. The last test covers the way
 * in, from the menu's buttons to the loaded arena.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fighter/PlayerNumberTwoMovement.h"
#include "game/match/CountdownReadyEffect.h"
#include "game/match/EndGameScript.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/Multiplayer.h"
#include "game/match/SoloModeManager.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WorldOnStoreFile.h"

namespace tb::test {
namespace {

class Versus : public WorldOnStoreFile {
 protected:
  // The arena through its countdown, which starts half a real second after it opens.
  SoloModeManager& open(const char* scene) {
    world->loadScene(scene);
    // Half a second of waiting leaves 4.1 seconds for the countdown, enough to reach the fight.
    world->advanceRealTime(4.6);
    EXPECT_EQ(GUIManager::Instance->matchState(), "fighting");
    return *SoloModeManager::Instance;
  }
  // Gives the title only while it is visible. A missing panel, missing text or hidden object all
  // read as "", so an empty result means that no title is on screen.
  std::string hudTitle() {
    CountdownReadyEffect* t = GUIScreenSpace::Instance->panelWin_Lose.get();
    return t && t->txtNumber && t->txtNumber->object().activeInHierarchy() ? t->txtNumber->text : "";
  }
};

TEST_F(Versus, EitherFightersFallAnnouncesTheOtherPlayerWithoutMissions) {
  // The winner is the player who did not fall: when the player-flagged fighter dies, player 1
  // wins.
  struct Case {
    const char* scene;
    bool playerFlaggedFalls;
    const char* winner;
  };
  for (const Case c : {Case{"2 Player", true, "1"}, Case{"2 Player", false, "2"}, Case{"2PlayerBoxer", true, "1"}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.playerFlaggedFalls ? ": player-flagged" : ": enemy-tagged"));
    SoloModeManager& versus = open(c.scene);
    EXPECT_EQ(GUIManager::Instance->modeBoxer, std::string(c.scene) == "2PlayerBoxer");
    EXPECT_FALSE(GUIManager::Instance->MissionPanel->activeSelf());
    ASSERT_NE(PlayerNumberTwoMovement::Instance, nullptr);
    EXPECT_TRUE(versus.CanvasPlayer2->activeInHierarchy());
    // The roles are the reverse of what the flags suggest. Player two carries isPlayer, while the
    // PlayerMovement fighter, player one, is tagged "Enemy" and is not flagged as a player.
    HealthScript* flagged = PlayerNumberTwoMovement::Instance->object().getComponent<HealthScript>();
    HealthScript* tagged = PlayerMovement::Instance->healthPlayer;
    ASSERT_TRUE(flagged && flagged->isPlayer);
    ASSERT_TRUE(tagged && !tagged->isPlayer && tagged->object().compareTag("Enemy"));
    (c.playerFlaggedFalls ? flagged : tagged)->death();
    // The HUD names the winner within one step of the fall. The end panel comes about five seconds
    // later: still hidden at 4.8, up at 4.8 + 0.3 = 5.1.
    world->step();
    EXPECT_EQ(hudTitle(), std::string("Player ") + c.winner + " win !");
    world->advanceRealTime(4.8);
    EXPECT_FALSE(versus.SoloModeEndgame->activeSelf());
    world->advanceRealTime(0.3);
    ASSERT_TRUE(versus.SoloModeEndgame->activeSelf());
    EXPECT_EQ(versus.txtTitle->text, std::string("player ") + c.winner + " win !");
    EXPECT_FALSE(versus.CanvasPlayer2->activeSelf());
    EXPECT_FALSE(GUIScreenSpace::Instance->GUIPlay->activeSelf());
    EXPECT_EQ(hudTitle(), "") << "the panel's title alone, not the HUD's beneath it";
    EXPECT_FALSE(GUIManager::Instance->endGameScript->object().activeSelf()) << "no campaign end screen";
  }
}

TEST_F(Versus, PauseHidesTheSecondCanvasAndResumeBringsItBack) {
  SoloModeManager& versus = open("2 Player");
  GUIManager::Instance->click_Pause();
  EXPECT_TRUE(versus.SoloModePauseGame->activeSelf());
  EXPECT_FALSE(versus.CanvasPlayer2->activeSelf());
  // A zero scale stops scaled game time, so the tests here advance real time instead.
  EXPECT_EQ(Time::scale, 0.0f);
  // Pausing goes through the shared GUIManager, but resuming goes through the versus manager,
  // which must bring back its own canvas as well as the clock.
  versus.click_Resume();
  EXPECT_FALSE(versus.SoloModePauseGame->activeSelf());
  EXPECT_TRUE(versus.CanvasPlayer2->activeSelf());
  EXPECT_FALSE(BadLogic::pause);
  EXPECT_GT(Time::scale, 0.0f);
}

TEST_F(Versus, ReplayReloadsTheArenaAndMenuLeavesForTheMenu) {
  SoloModeManager* versus = &open("2 Player");
  PlayerMovement::Instance->healthPlayer->death();
  world->advanceRealTime(5.1);
  ASSERT_TRUE(versus->SoloModeEndgame->activeSelf());
  // A replay loads a scene of the same name, so only the load counter can show that it happened.
  uint64_t loads = world->runtime().scenesLoaded();
  versus->click_Retry();
  world->advanceRealTime(0.1);
  ASSERT_EQ(world->runtime().scenesLoaded(), loads + 1);
  EXPECT_EQ(world->runtime().sceneName(), "2 Player");
  world->step();
  EXPECT_FALSE(GUIManager::Instance->MissionPanel->activeSelf());
  // With the 0.1 seconds above, this passes the half-second wait before the countdown.
  world->advanceRealTime(0.5);
  EXPECT_EQ(GUIManager::Instance->matchState(), "countdown");

  // The reload replaced the scene's objects, so the manager is fetched again from the newly opened
  // arena.
  versus = &open("2 Player");
  PlayerNumberTwoMovement::Instance->object().getComponent<HealthScript>()->death();
  world->advanceRealTime(5.1);
  // Read again because open() has loaded a scene since the last count.
  loads = world->runtime().scenesLoaded();
  versus->click_Menu();
  world->advanceRealTime(0.4);
  EXPECT_EQ(world->runtime().scenesLoaded(), loads + 1);
  EXPECT_EQ(world->runtime().sceneName(), "Start");
}

TEST_F(Versus, TheMenuBlocksInputWhileAnArenaLoads) {
  // Holding the click as a member pointer lets one body test both arena buttons.
  struct Case {
    void (Multiplayer::*click)();
    const char* scene;
  };
  for (const Case c : {Case{&Multiplayer::click_classic, "2 Player"}, Case{&Multiplayer::click_Boxer, "2PlayerBoxer"}}) {
    SCOPED_TRACE(c.scene);
    world->loadScene("Start");
    SceneObject* menu = world->create("Multiplayer");
    auto* mp = menu->addComponent<Multiplayer>();
    // The panels are assigned before the first step, by the end of which the menu must have hidden
    // panelBlock.
    mp->GUIMultiplayer = world->create("GUIMultiplayer");
    mp->GUIVersus = world->create("GUIVersus");
    mp->panelBlock = world->create("panelBlock");
    world->step();
    EXPECT_EQ(Multiplayer::Instance, mp);
    EXPECT_FALSE(mp->panelBlock->activeSelf());
    mp->clickMultiplayer();
    mp->clickVersus();
    EXPECT_TRUE(mp->GUIMultiplayer->activeSelf());
    EXPECT_TRUE(mp->GUIVersus->activeSelf());
    const uint64_t loads = world->runtime().scenesLoaded();
    (mp->*c.click)();
    EXPECT_TRUE(mp->panelBlock->activeSelf());
    // The block goes up at the click, while the load waits about half a second: nothing at 0.45,
    // the arena at 0.55. In between, the block is what keeps a second click from getting through.
    world->advanceRealTime(0.45);
    EXPECT_EQ(world->runtime().scenesLoaded(), loads);
    world->advanceRealTime(0.1);
    EXPECT_EQ(world->runtime().sceneName(), c.scene);
  }
}

}  // namespace
}  // namespace tb::test
