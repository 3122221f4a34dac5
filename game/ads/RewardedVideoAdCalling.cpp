/*
 * Pressing the button and being paid are two separate steps. The press records this object as the
 * receiver and asks the dispatcher for a video; the payout runs later, when the reward message
 * comes back to that object.
 */
#include "game/ads/RewardedVideoAdCalling.h"

#include <cstdint>
#include <string>

#include "engine/content/Registry.h"
#include "engine/ui/Button.h"
#include "game/ads/RewardedAdsInitailizer.h"
#include "game/match/GUIManager.h"
#include "game/progress/CoinManager.h"

void RewardedVideoAdCalling::WatchRewardedVideo() {
  // Set before the call, so a reward that arrives at once already finds this button.
  RewardedAdsInitailizer::callBackObject = &object();
  if (RewardedAdsInitailizer::instance) RewardedAdsInitailizer::instance->CallRewardedVideoAd();
}

void RewardedVideoAdCalling::VideoWatches() {
  if (!doubleRewd) {
    CoinManager::AddCoin(kReward);
    CoinManager::UpCoin();
    return;
  }
  const int amount = GUIManager::tempText;
  CoinManager::AddCoin(amount);
  CoinManager::UpCoin();
  // Shows earned coins plus bonus: with 30 in tempText, 30 are added and the label reads 60. The
  // 64-bit product keeps a large int from overflowing.
  if (collectedCoins) collectedCoins->text = std::to_string(int64_t{amount} * 2);
  // Stops a further press from paying the same kill coins again.
  if (auto* button = object().getComponent<tb::Button>()) button->interactable = false;
}

TB_COMPONENT(RewardedVideoAdCalling) {
  type.field("collectedCoins", &RewardedVideoAdCalling::collectedCoins)
      .field("doubleRewd", &RewardedVideoAdCalling::doubleRewd)
      .method("WatchRewardedVideo", &RewardedVideoAdCalling::WatchRewardedVideo)
      .method("VideoWatches", &RewardedVideoAdCalling::VideoWatches);
}
