#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlacementVideos.h"

// The rewarded-video dispatcher: tries the first, second and third ad network in turn and
// shows the first video it finds; each network's reward ends in the message "VideoWatches"
// to the last watch button pressed.
class RewardedAdsInitailizer : public tb::Behaviour {
 public:
  static inline RewardedAdsInitailizer* instance = nullptr;
  static inline tb::Ref<tb::SceneObject> callBackObject;

  void start() override;
  void onDestroy() override;

  void CallRewardedVideoAd();
  void VideoResultCallBack(tb::PlacementVideos::ShowResult result);
  // "VideoWatches" to callBackObject; a button destroyed since its press hears nothing.
  static void sendReward();
  static void resetForTests();
};
