/*
 * Follows a rewarded video from the press on Watch to the coins, over three local ad networks
 * tried in a fixed order. Each test sets how the networks answer, opens the panel, presses the
 * button, then moves real time through the video or steps single frames. The static callBackObject
 * names the button that is to be paid, so several tests change it or destroy its object while a
 * reward is on the way. A finished video pays the Watch button 100 coins on top of the starting
 * 50, hence the 150 in many checks.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/ads/PanelWatchVideo.h"
#include "game/ads/RewardedAdsInitailizer.h"
#include "game/ads/RewardedVideoAdCalling.h"
#include "game/match/GUIManager.h"
#include "tests/ads/AdsFixture.h"

namespace tb::test {
namespace {

// Short names let a table row read as the answers of the first, second and third network.
constexpr AdFill R = AdFill::Ready, N = AdFill::NeverReady, F = AdFill::Fail;

TEST_F(AdsTest, OfflineThePressShowsTheConnectionNoticeAndAsksNoNetwork) {
  Reachability::setOverride(NetworkReachability::NotReachable);
  openWithFills(R, R, R);
  openVideoPanel();
  // Networks load ahead when the menu opens, so the press is measured against this count and not
  // against zero.
  const int loads = UnitRewardedVideo::instance().loadsAsked();
  watch();
  world->step();
  EXPECT_FALSE(HouseVideo::showing());
  EXPECT_EQ(Notice::lastText(), "Sorry, No Network Connection!!");
  EXPECT_EQ(UnitRewardedVideo::instance().loadsAsked(), loads);
  EXPECT_EQ(UnitRewardedVideo::instance().showsAsked(), 0);
  EXPECT_EQ(PlacementVideos::instance().showsAsked(), 0);
  // A whole video's length passes, to show that no late reward arrives either.
  watchToTheEnd();
  EXPECT_EQ(CoinManager::coin, 50);
}

// The networks are tried first, second, third: the first one with a video shows it.
TEST_F(AdsTest, TheFirstNetworkWithAVideoShowsIt) {
  struct Case {
    AdFill first, second, third;
    const char* shown;  // the network playing, or null: the no-ad notice
  } cases[] = {
      {R, R, R, "first network"}, {N, R, R, "second network"}, {N, N, R, "third network"},
      {N, N, N, nullptr},         {F, R, R, "first network"},  {N, F, R, "second network"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown ? c.shown : "none");
    renew();
    // Later cases expect a notice count of zero, which the notice shown by the {N, N, N} case
    // would otherwise spoil.
    Notice::resetForTests();
    openWithFills(c.first, c.second, c.third);
    openVideoPanel();
    watch();
    if (!c.shown) {
      EXPECT_FALSE(HouseVideo::showing());
      EXPECT_EQ(Notice::lastText(), "Sorry, No Ad Availabe!!");
      continue;
    }
    ASSERT_TRUE(HouseVideo::showing());
    EXPECT_EQ(HouseVideo::current()->network, c.shown);
    // A failing fill still counts as having a video: in {F, R, R} the first network shows it and
    // it breaks, with no fall back to the second. Only NeverReady passes the turn on.
    EXPECT_EQ(HouseVideo::current()->failing, c.first == F || (c.first == N && c.second == F));
    EXPECT_EQ(Notice::shownCount(), 0);
    watchToTheEnd();
    EXPECT_FALSE(HouseVideo::showing());
  }
}

TEST_F(AdsTest, TheFirstNetworksRewardReachesThePressedButtonOneFrameLater) {
  LogCapture log;
  openWithFills(R, R, R);
  openVideoPanel();
  watch();
  ASSERT_TRUE(HouseVideo::showing());
  // One load was made ahead when the menu opened, and showing that video asks for the next.
  EXPECT_GE(UnitRewardedVideo::instance().loadsAsked(), 2) << "the next video is asked for at once";
  // More than four seconds are left, so the three seconds advanced below end before the reward is
  // due.
  EXPECT_GT(HouseVideo::remaining(), 4.0);
  world->advanceRealTime(3.0);
  EXPECT_EQ(CoinManager::coin, 50) << "nothing before the end";
  while (HouseVideo::showing()) world->step();
  // The loop above goes frame by frame to stop right where the video closes; a larger jump would
  // run past the frame in which the reward still waits.
  EXPECT_TRUE(log.contains("HandleRewardBasedVideoRewarded event received for "));
  EXPECT_EQ(CoinManager::coin, 50) << "the reward waits one frame";
  world->step();
  EXPECT_EQ(CoinManager::coin, 150);
  EXPECT_EQ(onDiskInt(file, "COIN"), 150);
  // The label is read one frame after the coins change, which gives it time to follow.
  world->step();
  EXPECT_EQ(text("/Canvas/TopBar/Coins/Value"), "150");
  EXPECT_TRUE(log.contains("HandleRewardBasedVideoClosed event received"));
  world->advanceRealTime(0.6);
  EXPECT_TRUE(UnitRewardedVideo::instance().isLoaded()) << "one video is loaded ahead";
}

// Closing before the end, or a video that fails, pays nothing on every network.
TEST_F(AdsTest, ASkippedOrFailedVideoPaysNothing) {
  // A null logLine marks the third network's cases, where the unchanged coins are the evidence.
  struct Case {
    AdFill first, second, third;
    bool skip;
    const char* logLine;
  } cases[] = {
      {R, R, R, true, "HandleRewardBasedVideoClosed event received"},
      {F, R, R, false, "HandleRewardBasedVideoClosed event received"},
      {N, R, R, true, "Ad Skipped"},
      {N, F, R, false, "Ad failed"},
      {N, N, R, true, nullptr},
      {N, N, F, false, nullptr},
  };
  for (const Case& c : cases) {
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // case's index.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    renew();
    LogCapture log;
    openWithFills(c.first, c.second, c.third);
    openVideoPanel();
    watch();
    ASSERT_TRUE(HouseVideo::showing());
    world->advanceRealTime(1.0);
    if (c.skip) pressClose();
    else world->advanceRealTime(HouseVideo::kFailSeconds);
    world->advanceRealTime(0.5);
    EXPECT_FALSE(HouseVideo::showing());
    EXPECT_EQ(CoinManager::coin, 50);
    if (c.logLine) {
      EXPECT_TRUE(log.contains(c.logLine));
    }
    // This is the second network's line for a video watched to its end, so no case here may write
    // it.
    EXPECT_FALSE(log.contains("Ad Finished. Rewarding player..."));
  }
}

TEST_F(AdsTest, TheSecondAndThirdNetworksPayAFinishedVideo) {
  // With the second network ready it plays the video; with N the turn passes to the third.
  for (AdFill second : {R, N}) {
    renew();
    LogCapture log;
    openWithFills(N, second, R);
    openVideoPanel();
    // Taken after the panel opens, so the loads made ahead are left out of the comparison below.
    const int thirdLoads = MessageAdNetwork::instance().loadsAsked();
    watch();
    watchToTheEnd();
    world->step();
    EXPECT_EQ(CoinManager::coin, 150);
    if (second == R) {
      EXPECT_TRUE(log.contains("Ad Finished. Rewarding player..."));
    } else {
      EXPECT_GT(MessageAdNetwork::instance().loadsAsked(), thirdLoads + 1) << "loaded after the show and the reward";
    }
  }
}

// The third network's text, sent by name: its amount is read, the button pays its own reward.
TEST_F(AdsTest, TheThirdNetworksEventTextPaysThePressedButton) {
  openWithFills(N, N, R);
  SceneObject* ads = find("/Ads");
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(MessageAdNetwork::instance().eventReceiver(), "Ads");
  EXPECT_TRUE(MessageAdNetwork::instance().isRewardedInterstitialReady());
  EXPECT_TRUE(MessageAdNetwork::instance().isInterstitialReady());
  RewardedAdsInitailizer::callBackObject = find("/Canvas/GUIStart/FreeCoins");  // no watch behaviour: nothing paid
  ads->sendMessage(MessageAdNetwork::kEventMethod, std::string("REWARDAPPROVEDINFO|25"));
  EXPECT_EQ(CoinManager::coin, 50);
  openVideoPanel();
  RewardedAdsInitailizer::callBackObject = find("/Canvas/GUIWatchVideo/Window/Watch");
  const int loads = MessageAdNetwork::instance().loadsAsked();
  for (const char* ev : {"REWARDAPPROVEDINFO|25", "REWARDAPPROVEDINFO", "LOADED", "CLOSED"})
    ads->sendMessage(MessageAdNetwork::kEventMethod, std::string(ev));
  // Both reward texts pay the button's own 100, with or without an amount: 50 + 100 + 100 = 250.
  // The 25 is not added, and LOADED and CLOSED pay nothing.
  EXPECT_EQ(CoinManager::coin, 250);
  EXPECT_EQ(MessageAdNetwork::instance().loadsAsked(), loads + 2);
  ads->sendMessage(MessageAdNetwork::kEventMethod, std::string("LOADFAILED"));
  EXPECT_EQ(MessageAdNetwork::instance().loadsAsked(), loads + 3);
}

TEST_F(AdsTest, ARewardWhoseButtonWasDestroyedPaysNobody) {
  openWithFills(R, R, R);
  openVideoPanel();
  watch();
  ASSERT_TRUE(HouseVideo::showing());
  // The button goes while its video is still playing, so the reward comes due with nobody to
  // receive it.
  world->runtime().destroy(find("/Canvas/GUIWatchVideo/Window/Watch"));
  watchToTheEnd();
  world->step(2);
  EXPECT_EQ(CoinManager::coin, 50);
}

// The reward goes to the last button pressed, even when another was pressed before.
TEST_F(AdsTest, TheLastWatchButtonPressedTakesTheReward) {
  openWithFills(R, R, R);
  openVideoPanel();
  SceneObject* other = world->create("OtherWatch");
  auto* doubling = other->addComponent<RewardedVideoAdCalling>();
  doubling->doubleRewd = true;
  // This button would pay the 7 kill coins again and give 57, so the 150 at the end tells which
  // button was paid.
  GUIManager::tempText = 7;
  doubling->WatchRewardedVideo();
  ASSERT_TRUE(HouseVideo::showing());
  // Set directly, because the platform screen would swallow a real click while the video plays.
  RewardedAdsInitailizer::callBackObject = find("/Canvas/GUIWatchVideo/Window/Watch");
  watchToTheEnd();
  world->step();
  EXPECT_EQ(CoinManager::coin, 150);
}

TEST_F(AdsTest, ThePlatformScreenTakesEveryPressWhileAVideoPlays) {
  openWithFills(R, R, R);
  openVideoPanel();
  watch();
  ASSERT_TRUE(HouseVideo::showing());
  click("/Canvas/GUIWatchVideo/Window/Close", 0);
  EXPECT_TRUE(shown("/Canvas/GUIWatchVideo")) << "the panel under the video did not hear the press";
  EXPECT_TRUE(HouseVideo::showing());
  key(EventSystem::Key::Back);
  EXPECT_FALSE(HouseVideo::showing()) << "Back closes the video";
  EXPECT_TRUE(shown("/Canvas/GUIWatchVideo"));
  // Two frames cover the one that a reward waits, so a payment after Back would show up here.
  world->step(2);
  EXPECT_EQ(CoinManager::coin, 50);
}

TEST_F(AdsTest, TheNumberRollStopsAfterItsTwentyFirstDraw) {
  openWithFills(R, R, R);
  click("/Canvas/GUIStart/FreeCoins", 0);
  auto* roll = find("/Canvas/GUIWatchVideo")->getComponent<PanelWatchVideo>();
  ASSERT_NE(roll, nullptr);
  EXPECT_TRUE(shown("/Canvas/GUIWatchVideo/Window/Rolling"));
  int draws = 0, low = 0;
  for (int run = 0; run < 40; ++run) {
    roll->StartAnim();
    int seen = 0;
    while (roll->play) {
      world->step();
      // Frames without a new draw are skipped, so each draw is looked at once.
      if (roll->count == seen) continue;
      seen = roll->count;
      ++draws;
      const int first = roll->number[0];
      // The first digit never lands on 3, 4 or 5.
      EXPECT_TRUE((first >= 0 && first <= 2) || (first >= 6 && first <= 9)) << first;
      low += first <= 2;
      for (int i : {1, 2}) EXPECT_TRUE(roll->number[i] >= 1 && roll->number[i] <= 9) << roll->number[i];
      EXPECT_EQ(text("/Canvas/GUIWatchVideo/Window/Digit1/Value"), std::to_string(first));
    }
    EXPECT_EQ(roll->count, 21);
    EXPECT_FALSE(shown("/Canvas/GUIWatchVideo/Window/Rolling"));
  }
  // Forty runs of 21 draws make 840, which also shows that no frame held two draws.
  EXPECT_EQ(draws, 40 * 21);
  // A first digit of 0 to 2 is expected in eight draws out of nine. Over 840 draws the standard
  // deviation is about 0.011, so 0.04 leaves more than three of them either way.
  EXPECT_NEAR(static_cast<double>(low) / draws, 8.0 / 9.0, 0.04);
}

// The end screen's doubling button: the kill coins are paid again, the label shows twice
// them, and the button takes no more presses.
TEST_F(AdsTest, DoublingPaysTheKillCoinsAgainOnce) {
  openWithFills(R, R, R);
  world->loadScene("Classic_1");
  SceneObject* button = world->runtime().findAllOfType<RewardedVideoAdCalling>(true).empty()
                            ? nullptr
                            : &world->runtime().findAllOfType<RewardedVideoAdCalling>(true)[0]->object();
  ASSERT_NE(button, nullptr) << "the lose screen has a doubling button";
  auto* doubling = button->getComponent<RewardedVideoAdCalling>();
  ASSERT_TRUE(doubling->doubleRewd);
  ASSERT_TRUE(doubling->collectedCoins);
  // Set after the scene has loaded, so the sums start from known values.
  CoinManager::coin = 50;
  GUIManager::tempText = 30;
  // The message stands for a finished video, so no network has to play one.
  button->sendMessage("VideoWatches");
  // The kill coins are paid once more, 50 + 30 = 80, while the label shows the doubled 60.
  EXPECT_EQ(CoinManager::coin, 80);
  EXPECT_EQ(doubling->collectedCoins->text, "60");
  EXPECT_FALSE(button->getComponent<Button>()->interactable);
}

}  // namespace
}  // namespace tb::test
