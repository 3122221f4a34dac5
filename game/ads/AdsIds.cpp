/*
 * Keeps the first ad settings object as the instance and passes its settings to the local ad
 * networks. The fills are applied before the video network is initialized, and adsData is switched
 * on last, so what it holds wakes up to networks already set.
 */
#include "game/ads/AdsIds.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HouseVideo.h"
#include "engine/platform/MessageAdNetwork.h"
#include "engine/platform/PlacementVideos.h"
#include "engine/platform/UnitRewardedVideo.h"

void AdsIds::awake() {
  object().surviveLoads = true;
  if (!instance) {
    instance = this;
    applyFills();
  } else {
    // Out of sight at once, so none of the copy's behaviours starts or hears a network.
    object().setActive(false);
    tb::destroy(&object());
  }
  // Reached by a duplicate as well, with its own videoNetworkId and adsData; only the fills are
  // limited to the first object.
  tb::PlacementVideos::instance().initialize(videoNetworkId);
  if (adsData) adsData->setActive(true);
}

void AdsIds::onDestroy() {
  // A duplicate's destruction must not clear the pointer to the object that stays.
  if (instance == this) instance = nullptr;
}

void AdsIds::applyFills() const {
  // Text that does not parse is logged and counts as "ready", so a typing mistake in content does
  // not stop the set-up.
  auto fill = [](const std::string& text, const char* network) {
    if (auto f = tb::parseAdFill(text)) return *f;
    tb::Log::warning(std::string("ads: ") + network + " fill \"" + text +
                     "\" is not \"ready\", \"never ready\" or \"fail\"; taking \"ready\"");
    return tb::AdFill::Ready;
  };
  tb::UnitRewardedVideo::instance().setFill(fill(firstNetworkFill, "first network"));
  tb::PlacementVideos::instance().setFill(fill(secondNetworkFill, "second network"));
  tb::MessageAdNetwork::instance().setFill(fill(thirdNetworkFill, "third network"));
}

TB_COMPONENT(AdsIds) {
  type.field("firstNetworkRewardedId", &AdsIds::firstNetworkRewardedId)
      .field("videoNetworkId", &AdsIds::videoNetworkId)
      .field("thirdNetworkKey", &AdsIds::thirdNetworkKey)
      .field("adsData", &AdsIds::adsData)
      .field("moreGamesLink", &AdsIds::moreGamesLink)
      .field("privacyPolicyLink", &AdsIds::privacyPolicyLink)
      .field("appStoreLink", &AdsIds::appStoreLink)
      .field("firstNetworkFill", &AdsIds::firstNetworkFill)
      .field("secondNetworkFill", &AdsIds::secondNetworkFill)
      .field("thirdNetworkFill", &AdsIds::thirdNetworkFill);
}
