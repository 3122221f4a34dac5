/*
 * Answers rewarded-ad requests from a few flags and reports the steps as event texts. A load that
 * gets through sets rewardedLoading_, and its delayed callback ends in rewardedReady_ or a failure
 * event; a show uses up the ready flag and turns the end of the house video into further events.
 * initialize() has to come before a load for that load to fill.
 */
#include "engine/platform/MessageAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalServices.h"

namespace tb {
namespace {
// A failed load is answered later than a good one, so a receiver that retries at once
// does not ask every half second.
constexpr double kNoFillSeconds = 3.0;
}  // namespace

MessageAdNetwork& MessageAdNetwork::instance() {
  static MessageAdNetwork network;
  return network;
}

void MessageAdNetwork::setSender(Sender sender) { sender_ = std::move(sender); }

void MessageAdNetwork::send(const std::string& text) const {
  // A sender that is set takes the event, so no runtime or scene object is needed then.
  if (sender_) return sender_(receiver_, text);
  Runtime* runtime = Runtime::current();
  SceneObject* target = runtime && !receiver_.empty() ? runtime->find(receiver_) : nullptr;
  if (target) target->sendMessage(kEventMethod, text);
  else Log::debug("third ad network: no object \"" + receiver_ + "\" to hear \"" + text + "\"");
}

void MessageAdNetwork::initialize() {
  if (initialized_) return;
  initialized_ = true;
  Log::debug("third ad network: initialised with key \"" + key_ + "\"");
}

void MessageAdNetwork::loadRewardedInterstitial() {
  ++loadsAsked_;
  if (rewardedReady_ || rewardedLoading_) return;
  rewardedLoading_ = true;
  // Initialisation is judged when the load is asked, the fill setting again when it is answered: a
  // load asked before initialize() fails even if initialize() runs during the wait.
  const bool initialized = initialized_;
  LocalServices::after(initialized && fill_ != AdFill::NeverReady ? LocalServices::kAnswerSeconds : kNoFillSeconds,
                       [this, initialized] {
    const bool fills = initialized && fill_ != AdFill::NeverReady;
    rewardedLoading_ = false;
    rewardedReady_ = fills;
    send(fills ? "LOADED" : "LOADFAILED");
  });
}

void MessageAdNetwork::preloadInterstitial() {
  if (!initialized_ || fill_ == AdFill::NeverReady) return;
  LocalServices::after(LocalServices::kAnswerSeconds, [this] {
    interstitialReady_ = true;
  });
}

void MessageAdNetwork::showRewardedInterstitial() {
  if (!rewardedReady_ || HouseVideo::showing()) return;
  rewardedReady_ = false;
  send("DISPLAYED");
  HouseVideo::play("third network", [this](HouseVideo::End end) {
    // A failed play ends with SHOWFAILED and no CLOSED; a finished one sends the reward first and
    // then CLOSED, a skipped one CLOSED alone.
    if (end == HouseVideo::End::Failed) return send("SHOWFAILED");
    if (end == HouseVideo::End::Finished) send("REWARDAPPROVEDINFO|" + std::to_string(rewardAmount_));
    send("CLOSED");
  }, fill_ == AdFill::Fail);
}

void MessageAdNetwork::resetForTests() {
  key_.clear();
  receiver_.clear();
  sender_ = nullptr;
  fill_ = AdFill::Ready;
  rewardAmount_ = 100;
  initialized_ = rewardedReady_ = rewardedLoading_ = interstitialReady_ = false;
  loadsAsked_ = 0;
}

}  // namespace tb
