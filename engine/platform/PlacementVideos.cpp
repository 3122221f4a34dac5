/*
 * Keeps one readiness flag for all placement names: prepare() sets it after a delay, show() clears
 * it and hands the video's end to the caller as a result, and that end calls prepare() again.
 * initialize() must run first, since isReady() is false until then.
 */
#include "engine/platform/PlacementVideos.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalServices.h"

namespace tb {

PlacementVideos& PlacementVideos::instance() {
  static PlacementVideos network;
  return network;
}

void PlacementVideos::initialize(const std::string& gameId) {
  if (initialized_) return;
  initialized_ = true;
  Log::debug("second ad network: initialised for game \"" + gameId + "\"");
  prepare();
}

void PlacementVideos::prepare() {
  LocalServices::after(LocalServices::kAnswerSeconds, [this] {
    ready_ = fill_ != AdFill::NeverReady;
  });
}

bool PlacementVideos::isReady(const std::string& placementId) const {
  return initialized_ && ready_ && !placementId.empty() && fill_ != AdFill::NeverReady;
}

void PlacementVideos::show(const std::string& placementId, std::function<void(ShowResult)> onResult) {
  ++showsAsked_;
  // Refused shows are counted too, and their handler runs before show() returns.
  if (!isReady(placementId) || HouseVideo::showing()) {
    if (onResult) onResult(ShowResult::Failed);
    return;
  }
  ready_ = false;
  HouseVideo::play("second network", [this, onResult = std::move(onResult)](HouseVideo::End end) {
    // The next video is prepared before the handler runs, and also when there is no handler.
    prepare();
    if (!onResult) return;
    onResult(end == HouseVideo::End::Finished  ? ShowResult::Finished
             : end == HouseVideo::End::Skipped ? ShowResult::Skipped
                                               : ShowResult::Failed);
  }, fill_ == AdFill::Fail);
}

void PlacementVideos::resetForTests() {
  fill_ = AdFill::Ready;
  initialized_ = ready_ = false;
  showsAsked_ = 0;
}

}  // namespace tb
