/*
 * Start hands over the key, initialises the network and requests both kinds of ad. From then on
 * the work is driven by event texts sent to this object. An approved reward requests the next
 * video and is then passed to the dispatcher, which knows the pressed button.
 */
#include "game/ads/ThirdNetworkInitailizer.h"

#include <cstdlib>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/platform/MessageAdNetwork.h"
#include "game/ads/AdsIds.h"
#include "game/ads/RewardedAdsInitailizer.h"

void ThirdNetworkInitailizer::start() {
  tb::MessageAdNetwork& network = tb::MessageAdNetwork::instance();
  network.setKey(AdsIds::instance ? AdsIds::instance->thirdNetworkKey : std::string());
  network.initialize();
  network.loadRewardedInterstitial();
  network.setEventReceiver(object().name);
  network.preloadInterstitial();
}

void ThirdNetworkInitailizer::onThirdNetworkEventReceived(const std::string& ev) {
  tb::MessageAdNetwork& network = tb::MessageAdNetwork::instance();
  // Searched as a part of the text because the amount follows a bar: "REWARDAPPROVEDINFO|5" reads
  // as 5. The load failure below has to match the whole text.
  if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
    // The amount is read but not paid: every watch button pays its own reward. A text without
    // one still pays.
    const size_t bar = ev.find('|');
    const double amount = bar == std::string::npos ? 0.0 : std::strtod(ev.c_str() + bar + 1, nullptr);
    tb::Log::debug("third ad network: reward approved for " + std::to_string(amount));
    network.loadRewardedInterstitial();
    RewardedAdsInitailizer::sendReward();
  }
  if (ev == "LOADFAILED") network.loadRewardedInterstitial();
}

TB_COMPONENT(ThirdNetworkInitailizer) {
  // The handler is reached by this registered name, so it has to stay in step with the name the
  // events are sent to.
  type.method("onThirdNetworkEventReceived", &ThirdNetworkInitailizer::onThirdNetworkEventReceived);
}
