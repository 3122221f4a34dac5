/*
 * Connects the first network's shared rewarded video to the game. One object owns the
 * subscription; most events are only logged, while a reward starts a routine that passes it on
 * through RewardedAdsInitailizer a frame later. A new video is requested at awake, after each
 * show, and whenever a check finds none loaded.
 */
#include "game/ads/FirstNetworkInitializer.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/ads/AdsIds.h"
#include "game/ads/RewardedAdsInitailizer.h"

using tb::Log;

void FirstNetworkInitializer::awake() {
  // A second set-up object (the menu loaded again) would hear every event twice: it stays idle
  // until its object, a copy of the ad settings', goes.
  if (_instance && _instance != this) return;
  _instance = this;
  // Must come before subscribing: this call is what sets rewardedAd, which is null the first time.
  RequestRewardedVideo();
  subscription_ = rewardedAd->subscribe({
      .loaded = [this] { HandleRewardBasedVideoLoaded(); },
      .failedToLoad = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); },
      .opening = [this] { HandleRewardBasedVideoOpened(); },
      .started = [this] { HandleRewardBasedVideoStarted(); },
      .rewarded = [this](const std::string& type, double amount) { HandleRewardBasedVideoRewarded(type, amount); },
      .closed = [this] { HandleRewardBasedVideoClosed(); },
      .leftApplication = [this] { HandleRewardBasedVideoLeftApplication(); },
  });
}

void FirstNetworkInitializer::onDestroy() {
  // An idle second object never subscribed, so it has nothing to undo and must leave the owner's
  // pointer alone.
  if (_instance != this) return;
  // The callbacks hold this object's address and the network outlives it, so they have to go with
  // it.
  rewardedAd->unsubscribe(subscription_);
  _instance = nullptr;
}

void FirstNetworkInitializer::RequestRewardedVideo() {
  if (!rewardedAd) rewardedAd = &tb::UnitRewardedVideo::instance();
  // The id comes from the ad settings; if they have not woken yet, the request goes out with an
  // empty one.
  rewardedAd->loadAd(AdsIds::instance ? AdsIds::instance->firstNetworkRewardedId : std::string());
}

bool FirstNetworkInitializer::HasRewardedAdAvilable() {
  // A missing video is requested here, which also makes rewardedAd non-null for the next line. The
  // answer is true at once only if that load has already finished.
  if (!rewardedAd || !rewardedAd->isLoaded()) RequestRewardedVideo();
  return rewardedAd->isLoaded();
}

void FirstNetworkInitializer::ShowRewardedAd() {
  if (!rewardedAd) return;
  rewardedAd->show();
  // Asks for the next video straight away, so one can be ready for the following press.
  RequestRewardedVideo();
}

void FirstNetworkInitializer::HandleRewardBasedVideoLoaded() { Log::info("HandleRewardBasedVideoLoaded event received"); }

void FirstNetworkInitializer::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void FirstNetworkInitializer::HandleRewardBasedVideoOpened() { Log::info("HandleRewardBasedVideoOpened event received"); }

void FirstNetworkInitializer::HandleRewardBasedVideoStarted() { Log::info("HandleRewardBasedVideoStarted event received"); }

void FirstNetworkInitializer::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
  // The routine belongs to this behaviour and returns at once; the reward itself is sent after the
  // log line below.
  startRoutine(rewardNextFrame());
  // The amount is cut to a whole number for the log only: 10.9 is written as 10.
  Log::info("HandleRewardBasedVideoRewarded event received for " + std::to_string(static_cast<long long>(amount)) +
            " " + type);
}

void FirstNetworkInitializer::HandleRewardBasedVideoClosed() { Log::info("HandleRewardBasedVideoClosed event received"); }

void FirstNetworkInitializer::HandleRewardBasedVideoLeftApplication() {
  Log::info("HandleRewardBasedVideoLeftApplication event received");
}

tb::Routine FirstNetworkInitializer::rewardNextFrame() {
  co_await tb::nextFrame();
  RewardedAdsInitailizer::sendReward();
}

TB_COMPONENT(FirstNetworkInitializer) {}
