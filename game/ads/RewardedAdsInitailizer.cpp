/*
 * Shows a rewarded video from the first network that has one and sends the reward to the button
 * that asked for it. The second network reports through VideoResultCallBack(), the first through
 * its own set-up object, and both end in sendReward(). That button is held in callBackObject,
 * which must be set before a reward arrives.
 */
#include "game/ads/RewardedAdsInitailizer.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/platform/MessageAdNetwork.h"
#include "engine/platform/Reachability.h"
#include "game/ads/FirstNetworkInitializer.h"
#include "game/ads/ToastMessage.h"

using tb::Log;

void RewardedAdsInitailizer::start() { instance = this; }

void RewardedAdsInitailizer::onDestroy() {
  if (instance == this) instance = nullptr;
}

void RewardedAdsInitailizer::CallRewardedVideoAd() {
  std::string notice;
  tb::PlacementVideos& second = tb::PlacementVideos::instance();
  tb::MessageAdNetwork& third = tb::MessageAdNetwork::instance();
  // The order is the priority. Each branch that shows a video returns, so the notice below is
  // reached only when there is no connection or no video.
  if (!tb::Reachability::reachable()) {
    notice = "Sorry, No Network Connection!!";
  } else if (FirstNetworkInitializer::_instance && FirstNetworkInitializer::_instance->HasRewardedAdAvilable()) {
    FirstNetworkInitializer::_instance->ShowRewardedAd();
    return;
  } else if (second.isReady("rewardedVideo")) {
    // Captures nothing and looks up the instance when the video ends, as a scene change may have
    // destroyed this object by then.
    second.show("rewardedVideo", [](tb::PlacementVideos::ShowResult r) {
      if (instance) instance->VideoResultCallBack(r);
    });
    return;
  } else if (third.isRewardedInterstitialReady()) {
    third.showRewardedInterstitial();
    // Loads the next one right after showing, ready for a later press.
    third.loadRewardedInterstitial();
    return;
  } else {
    notice = "Sorry, No Ad Availabe!!";
  }
  // The notice shows on this platform as on a phone.
  if (ToastMessage::Instance) ToastMessage::Instance->showToastOnUiThread(notice);
}

void RewardedAdsInitailizer::VideoResultCallBack(tb::PlacementVideos::ShowResult result) {
  switch (result) {
    case tb::PlacementVideos::ShowResult::Failed: Log::info("Ad failed"); break;
    case tb::PlacementVideos::ShowResult::Skipped: Log::info("Ad Skipped"); break;
    // Only a video watched to its end earns the reward; a skipped or failed one is just logged.
    case tb::PlacementVideos::ShowResult::Finished:
      Log::info("Ad Finished. Rewarding player...");
      sendReward();
      break;
  }
}

void RewardedAdsInitailizer::sendReward() {
  tb::SceneObject* button = callBackObject.get();
  // The button may have gone while the video played; the reward is then dropped.
  if (button && !button->destroyed()) button->sendMessage("VideoWatches");
}

void RewardedAdsInitailizer::resetForTests() {
  instance = nullptr;
  callBackObject.reset();
}

TB_PROCESS_RECORD(RewardedAdsInitailizer);

TB_COMPONENT(RewardedAdsInitailizer) { type.method("CallRewardedVideoAd", &RewardedAdsInitailizer::CallRewardedVideoAd); }
