/*
 * Checks the menu's services from the player's side: the privacy notice, the web links, the share
 * and invite rewards, and the score reports. Each test opens the real menu through the fixture,
 * presses buttons by scene path, then compares what is shown with the stored preferences, the coin
 * count and the records of the local game service. A restart is played by renew() followed by
 * openMenu(), so only what was flushed to the preferences file carries over. Answers from the
 * services take real time, which the tests advance by hand before they look.
 */
#include <gtest/gtest.h>

#include "engine/platform/GameService.h"
#include "engine/platform/WebRequest.h"
#include "game/progress/LeaderboardController.h"
#include "game/progress/ShareManager.h"
#include "tests/ads/AdsFixture.h"

namespace tb::test {
namespace {

using P = Preferences;

TEST_F(AdsTest, ThePrivacyNoticeShowsUntilAcceptedOrItsPageOpened) {
  openMenu();
  ASSERT_TRUE(shown("/Canvas/PrivacyPanel"));
  click("/Canvas/GUIStart/Play");
  EXPECT_TRUE(shown("/Canvas/GUIStart")) << "the notice covers the menu";
  click("/Canvas/PrivacyPanel/Window/Policy");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://tumblebrawl.example/privacy");
  // Opening the policy page already stores the key, though only Accept takes the panel off the
  // screen.
  EXPECT_EQ(P::getInt("privacyPanel"), 1);
  EXPECT_TRUE(shown("/Canvas/PrivacyPanel")) << "the page opens; the notice stays until accepted";
  click("/Canvas/PrivacyPanel/Window/Accept");
  EXPECT_FALSE(shown("/Canvas/PrivacyPanel"));
  P::flush();  // "privacyPanel" has no flush of its own: the next one keeps it

  renew();
  openMenu();
  EXPECT_FALSE(shown("/Canvas/PrivacyPanel"));
}

// Back closes the panel on top of the start screen, not the start screen under it.
TEST_F(AdsTest, BackClosesTheNoticeAndTheMenusAdPanelsFirst) {
  openMenu();
  key(EventSystem::Key::Back, 0.3);
  EXPECT_FALSE(shown("/Canvas/PrivacyPanel"));
  EXPECT_EQ(P::getInt("privacyPanel"), 0) << "not accepted: it shows again on the next start";
  // The daily panel is closed by its own button, so that each Back in the loop meets just the
  // panel opened there.
  click("/Canvas/Daily/Window/Panel/Close");
  for (const char* open : {"FreeCoins", "Share"}) {
    click(std::string("/Canvas/GUIStart/") + open);
    key(EventSystem::Key::Back, 0.3);
    EXPECT_FALSE(shown("/Canvas/GUIWatchVideo"));
    EXPECT_FALSE(shown("/Canvas/Share/Panel"));
    EXPECT_TRUE(shown("/Canvas/GUIStart"));
    // A hidden exit panel shows that the panel on top used up the Back press and the start screen
    // never got it.
    EXPECT_FALSE(shown("/Canvas/GUIExit")) << open;
  }
}

TEST_F(AdsTest, TheMenuLinksOpenTheirWebPages) {
  // These values hold an accepted notice, which would otherwise cover the links.
  openMenu(kReturning);
  for (const char* link : {"PrivacyLink", "MoreGamesLink", "RateLink"}) click(std::string("/Canvas/GUIStart/") + link);
  const std::vector<std::string> expected = {"https://tumblebrawl.example/privacy", "https://tumblebrawl.example/games",
                                             "https://tumblebrawl.example/store/details?id=org.tumblebrawl.game"};
  EXPECT_EQ(opened, expected);
  for (const std::string& a : opened) EXPECT_TRUE(AddressOpener::acceptable(a)) << a;
}

// Accepting the notice of a new install enables the two rewards; each pays 50 once.
TEST_F(AdsTest, TheShareAndInviteRewardsPayOnceEach) {
  openMenu();
  auto claim = [&](const char* row) { click(std::string("/Canvas/Share/Panel/Window/") + row + "/Claim", 0.05); };
  click("/Canvas/PrivacyPanel/Window/Accept");
  click("/Canvas/Daily/Window/Panel/Close");
  click("/Canvas/GUIStart/Share");
  ASSERT_TRUE(shown("/Canvas/Share/Panel"));
  // A hidden cover means that the reward is waiting; once claimed, the cover lies over the button
  // and takes its presses.
  EXPECT_FALSE(shown("/Canvas/Share/Panel/Window/ShareRow/Claim/ShareCover"));
  EXPECT_EQ(P::getInt("FB_SHARE"), 1);
  EXPECT_EQ(P::getInt("FB_INVITE"), 1);
  claim("ShareRow");
  // The install starts with 50 coins, so one claim gives 50 + 50 = 100.
  EXPECT_EQ(CoinManager::coin, 100);
  EXPECT_EQ(text("/Canvas/Share/BuyCompleted/Title"), "+50");
  EXPECT_TRUE(shown("/Canvas/Share/Panel/Window/ShareRow/Claim/ShareCover"));
  // Read from the file, not from memory: the claim has to save itself, since the test flushes
  // nothing here.
  EXPECT_EQ(onDiskInt(file, "FB_SHARE"), 0);
  EXPECT_EQ(onDiskInt(file, "FB_INVITE"), 1);
  claim("ShareRow");
  EXPECT_EQ(CoinManager::coin, 100) << "the cover takes the press";
  // A direct call goes round the cover, so the used-up reward itself must refuse to pay again.
  ShareManager::Instance->AddCoinOnShare();
  EXPECT_EQ(CoinManager::coin, 100) << "nothing waits";
  claim("InviteRow");
  ShareManager::Instance->AddCoinOnInvite();
  // The claim pays 100 + 50 = 150 and the direct call after it adds nothing.
  EXPECT_EQ(CoinManager::coin, 150);
  EXPECT_EQ(onDiskInt(file, "COIN"), 150);
  click("/Canvas/Share/Panel/Window/Close");
  EXPECT_FALSE(shown("/Canvas/Share/Panel"));

  // Withdrawn for now, but nothing is written: after a restart the covers follow the keys.
  P::setInt("FB_INVITE", 1);
  P::flush();
  // This clears the flag in memory and leaves the key at 1, which was flushed just before, so the
  // restart finds the invite waiting and the share, stored as 0, spent.
  ShareManager::Instance->resetInvite_Share(false);
  EXPECT_FALSE(ShareManager::invite);
  renew();
  openMenu();
  EXPECT_TRUE(ShareManager::invite);
  EXPECT_FALSE(ShareManager::share);
  ShareManager::Instance->activeFaceWindow(true);
  EXPECT_FALSE(shown("/Canvas/Share/Panel/Window/InviteRow/Claim/InviteCover"));
  EXPECT_TRUE(shown("/Canvas/Share/Panel/Window/ShareRow/Claim/ShareCover"));
}

TEST_F(AdsTest, AFreshInstallWithoutTheNoticeAcceptedHasNoRewardWaiting) {
  openMenu();
  ShareManager::Instance->activeFaceWindow(true);
  world->step();
  EXPECT_TRUE(shown("/Canvas/Share/Panel/Window/ShareRow/Claim/ShareCover"));
  EXPECT_TRUE(shown("/Canvas/Share/Panel/Window/InviteRow/Claim/InviteCover"));
  ShareManager::Instance->AddCoinOnShare();
  ShareManager::Instance->AddCoinOnInvite();
  // Neither call pays before the notice is accepted, so the starting 50 coins are unchanged.
  EXPECT_EQ(CoinManager::coin, 50);
}

// Scores go to the game service only once it signed the player in, which needs a network.
TEST_F(AdsTest, ScoresAreReportedOnlyWhenSignedIn) {
  P::Values values = kReturning;
  // The stored total is deliberately out of step with the stars below; the report must carry the
  // counted 3 + 2 = 5.
  values["TOTALSTAR"] = 0;
  values["BESTKILL"] = 23;
  values["Classic1"] = 3;  // three stars, which the modes catalog totals
  values["Classic2"] = 2;
  struct Case {
    const char* what;
    NetworkReachability network;
    bool signedIn;
  } cases[] = {{"online", NetworkReachability::ViaLocalArea, true}, {"offline", NetworkReachability::NotReachable, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renew();
    // This has to follow renew(), which sets the device online again.
    Reachability::setOverride(c.network);
    openMenu(values);
    world->advanceRealTime(1.0);  // the connectivity check, the sign-in and the reports answer
    GameService& service = GameService::instance();
    // The connectivity check is sent in both cases; offline it simply does not lead to a sign-in.
    ASSERT_EQ(WebRequest::asked().size(), 1u);
    EXPECT_TRUE(AddressOpener::acceptable(WebRequest::asked()[0]));
    EXPECT_EQ(service.signedIn(), c.signedIn);
    // One report is for the stars and one for the kills. The button sends both again, which makes
    // four.
    EXPECT_EQ(service.reportsTaken(), c.signedIn ? 2 : 0);

    click("/Canvas/GUIStart/Leaderboard", 0);
    EXPECT_TRUE(service.screenShown());
    world->advanceRealTime(0.6);
    EXPECT_EQ(service.reportsTaken(), c.signedIn ? 4 : 0) << "the button reports both again";
    if (c.signedIn) {
      const GameService::Board* stars = service.board("Total stars");
      const GameService::Board* kills = service.board("Best kill (endless)");
      ASSERT_TRUE(stars && kills);
      // The same 5 was reported twice but holds one place, because the board keeps distinct
      // scores.
      ASSERT_EQ(stars->best.size(), 1u);
      EXPECT_EQ(stars->best[0].score, 5);
      EXPECT_EQ(kills->best[0].score, 23);
    } else {
      EXPECT_TRUE(service.boards().empty());
    }
    key(EventSystem::Key::Back);
    EXPECT_FALSE(service.screenShown());
    EXPECT_TRUE(shown("/Canvas/GUIStart")) << "Back closed the screen, not the menu's panel";
    EXPECT_FALSE(shown("/Canvas/GUIExit"));
  }
}

TEST_F(AdsTest, TheLeaderboardKeepsTheBestDistinctRuns) {
  openMenu(kReturning);
  world->advanceRealTime(1.0);
  GameService& service = GameService::instance();
  ASSERT_TRUE(service.signedIn());
  for (int score : {4, 9, 9, 2, 12, 7, 8, 1}) service.reportScore(score, "Best kill (endless)", {});
  world->advanceRealTime(0.6);
  const GameService::Board* kills = service.board("Best kill (endless)");
  ASSERT_NE(kills, nullptr);
  std::vector<int64_t> scores;
  for (const auto& run : kills->best) scores.push_back(run.score);
  // The distinct scores in order are 12, 9, 8, 7, 4, 2 and 1. The board holds five, so 2 and 1
  // drop off, and the second 9 takes no place.
  EXPECT_EQ(scores, (std::vector<int64_t>{12, 9, 8, 7, 4}));
  EXPECT_EQ(kills->best[0].date, (Date{2025, 6, 11}));
}

}  // namespace
}  // namespace tb::test
