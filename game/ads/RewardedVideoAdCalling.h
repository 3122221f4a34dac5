#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// A watch-video button: asks the dispatcher for a rewarded video and, when the reward message
// "VideoWatches" reaches its object, pays 100 coins, or (the doubling button) pays the kill
// coins of GUIManager::tempText a second time.
class RewardedVideoAdCalling : public tb::Behaviour {
 public:
  static constexpr int kReward = 100;
  tb::Ref<tb::Text> collectedCoins;
  bool doubleRewd = false;

  void WatchRewardedVideo();
  void VideoWatches();
};
