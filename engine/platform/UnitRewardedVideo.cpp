/*
 * Plays the part of an ad network inside the process: loadAd answers later through a timer, show
 * hands over to HouseVideo, and both report to the subscribers through emit. A video goes from
 * loading to loaded to used up, and the two flags are never set together.
 */
#include "engine/platform/UnitRewardedVideo.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/LocalServices.h"

namespace tb {

UnitRewardedVideo& UnitRewardedVideo::instance() {
  static UnitRewardedVideo network;
  return network;
}

int UnitRewardedVideo::subscribe(Events events) {
  subscribers_.emplace_back(nextId_, std::move(events));
  return nextId_++;
}

void UnitRewardedVideo::unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

// A handler may subscribe or unsubscribe: walk a copy.
template <class F>
void UnitRewardedVideo::emit(F event) {
  // A subscriber removed during the walk still hears this event; one added hears the next.
  auto snapshot = subscribers_;
  for (auto& [id, events] : snapshot) event(events);
}

void UnitRewardedVideo::loadAd(const std::string& adUnitId) {
  ++loadsAsked_;
  if (loaded_ || loading_) return;
  loading_ = true;
  Log::debug("first ad network: loading a rewarded video for unit \"" + adUnitId + "\"");
  LocalServices::after(LocalServices::kAnswerSeconds, [this] {
    loading_ = false;
    // The fill setting is read when the answer falls due. Fail still loads here and fails only in
    // show.
    if (fill_ == AdFill::NeverReady) {
      emit([](Events& e) { if (e.failedToLoad) e.failedToLoad("No fill"); });
      return;
    }
    loaded_ = true;
    emit([](Events& e) { if (e.loaded) e.loaded(); });
  });
}

void UnitRewardedVideo::show() {
  ++showsAsked_;
  if (!loaded_ || HouseVideo::showing()) return;
  // Cleared before the events, so a handler of `opening` can already ask for the next video.
  loaded_ = false;
  emit([](Events& e) { if (e.opening) e.opening(); });
  const bool failing = fill_ == AdFill::Fail;
  HouseVideo::play("first network", [this](HouseVideo::End end) {
    // The reward comes before `closed`, which follows every end.
    if (end == HouseVideo::End::Finished) emit([](Events& e) { if (e.rewarded) e.rewarded("coins", 100); });
    emit([](Events& e) { if (e.closed) e.closed(); });
  }, failing);
  if (!failing) emit([](Events& e) { if (e.started) e.started(); });
}

void UnitRewardedVideo::resetForTests() {
  // nextId_ carries on, so an old id cannot remove a later subscriber.
  subscribers_.clear();
  fill_ = AdFill::Ready;
  loaded_ = loading_ = false;
  loadsAsked_ = showsAsked_ = 0;
}

}  // namespace tb
