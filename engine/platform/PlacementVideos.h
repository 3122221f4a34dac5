#pragma once
#include <functional>
#include <string>

#include "engine/platform/HouseVideo.h"

namespace tb {

// The second kind of rewarded-video network: initialised once with a game id, it keeps
// video placements ready by name and shows one with a result handler (finished, skipped or
// failed). This build's network is local: placements become ready
// LocalServices::kAnswerSeconds after initialisation and after each show, unless its fill
// setting is never ready; a show plays the house video.
class PlacementVideos {
 public:
  enum class ShowResult { Failed, Skipped, Finished };

  static PlacementVideos& instance();

  // Later calls are ignored, as a network initialises once per process.
  void initialize(const std::string& gameId);
  bool isInitialized() const { return initialized_; }
  bool isReady(const std::string& placementId) const;
  // Shows a video of the placement; a placement that is not ready fails at once.
  void show(const std::string& placementId, std::function<void(ShowResult)> onResult);

  void setFill(AdFill fill) { fill_ = fill; }
  int showsAsked() const { return showsAsked_; }
  void resetForTests();

 private:
  void prepare();

  AdFill fill_ = AdFill::Ready;
  bool initialized_ = false;
  bool ready_ = false;
  int showsAsked_ = 0;
};

}  // namespace tb
