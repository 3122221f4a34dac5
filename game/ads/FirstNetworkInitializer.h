#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/UnitRewardedVideo.h"

// Set-up of the first ad network: keeps one rewarded video loaded ahead and hands its reward
// to the pressed watch button one frame after the network reports it.
class FirstNetworkInitializer : public tb::Behaviour {
 public:
  static inline tb::UnitRewardedVideo* rewardedAd = nullptr;
  static inline FirstNetworkInitializer* _instance = nullptr;

  void awake() override;
  void onDestroy() override;

  void RequestRewardedVideo();
  bool HasRewardedAdAvilable();
  void ShowRewardedAd();

  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

 private:
  tb::Routine rewardNextFrame();
  int subscription_ = 0;
};
