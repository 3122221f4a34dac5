#pragma once
#include <functional>
#include <string>

#include "engine/platform/HouseVideo.h"

namespace tb {

// The third kind of ad network: rewarded and plain interstitials, reporting through event
// texts sent by name to a scene object (its method kEventMethod, with the text):
// "LOADED", "LOADFAILED", "DISPLAYED", "REWARDAPPROVEDINFO|<amount>", "CLOSED" and
// "SHOWFAILED". This build's network is local: loads are answered after
// LocalServices::kAnswerSeconds by the fill setting, and a rewarded show plays the house video.
class MessageAdNetwork {
 public:
  static constexpr const char* kEventMethod = "onThirdNetworkEventReceived";
  // Hands an event text to the receiver; the default sends it to the active scene object of
  // that name in the current runtime.
  using Sender = std::function<void(const std::string& receiver, const std::string& text)>;

  static MessageAdNetwork& instance();

  void setKey(const std::string& key) { key_ = key; }
  void initialize();
  void setEventReceiver(const std::string& objectName) { receiver_ = objectName; }
  const std::string& eventReceiver() const { return receiver_; }

  void loadRewardedInterstitial();
  bool isRewardedInterstitialReady() const { return rewardedReady_; }
  void showRewardedInterstitial();
  void preloadInterstitial();
  // A plain interstitial is preloaded; the game shows only rewarded ones.
  bool isInterstitialReady() const { return interstitialReady_; }

  void setFill(AdFill fill) { fill_ = fill; }
  // The amount written into the reward event.
  void setRewardAmount(int amount) { rewardAmount_ = amount; }
  void setSender(Sender sender);
  int loadsAsked() const { return loadsAsked_; }
  void resetForTests();

 private:
  void send(const std::string& text) const;

  std::string key_;
  std::string receiver_;
  Sender sender_;
  AdFill fill_ = AdFill::Ready;
  int rewardAmount_ = 100;
  bool initialized_ = false;
  bool rewardedReady_ = false;
  bool rewardedLoading_ = false;
  bool interstitialReady_ = false;
  int loadsAsked_ = 0;
};

}  // namespace tb
