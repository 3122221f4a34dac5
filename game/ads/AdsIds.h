#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The ad settings, one per process: its object survives scene loads, and a later copy (the
// menu loaded again) destroys its own object. Also holds the fill of the three local ad
// networks ("ready", "never ready" or "fail"), so each way a video request can go can be seen.
class AdsIds : public tb::Behaviour {
 public:
  static inline AdsIds* instance = nullptr;

  std::string firstNetworkRewardedId;
  std::string videoNetworkId;
  std::string thirdNetworkKey;
  tb::Ref<tb::SceneObject> adsData;
  std::string moreGamesLink;
  std::string privacyPolicyLink;
  std::string appStoreLink;  // the app's own page in the store, addressed by its package identifier
  std::string firstNetworkFill = "ready";
  std::string secondNetworkFill = "ready";
  std::string thirdNetworkFill = "ready";

  void awake() override;
  void onDestroy() override;

 private:
  void applyFills() const;
};
