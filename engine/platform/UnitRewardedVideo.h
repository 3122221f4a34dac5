#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/HouseVideo.h"

namespace tb {

// The first kind of rewarded-video network: one rewarded-video object per process that
// loads a video for an ad unit id and reports through events (loaded, failed to load,
// opening, started, rewarded, closed, leaving the application). This build's network is
// local: a load is answered after LocalServices::kAnswerSeconds by its fill setting, and a
// show plays the house video; only a video watched to its end is rewarded.
class UnitRewardedVideo {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;
    std::function<void(const std::string& type, double amount)> rewarded;
    std::function<void()> closed;
    std::function<void()> leftApplication;
  };

  static UnitRewardedVideo& instance();

  // Returns an id for unsubscribe; every subscriber hears every event.
  int subscribe(Events events);
  void unsubscribe(int id);

  // Loads one video for `adUnitId`; ignored while one is loaded or loading.
  void loadAd(const std::string& adUnitId);
  bool isLoaded() const { return loaded_; }
  // Shows the loaded video (nothing when none is loaded); the loaded one is used up.
  void show();

  void setFill(AdFill fill) { fill_ = fill; }
  int loadsAsked() const { return loadsAsked_; }
  int showsAsked() const { return showsAsked_; }
  void resetForTests();

 private:
  template <class F>
  void emit(F event);

  std::vector<std::pair<int, Events>> subscribers_;
  int nextId_ = 1;
  AdFill fill_ = AdFill::Ready;
  bool loaded_ = false;
  bool loading_ = false;
  int loadsAsked_ = 0;
  int showsAsked_ = 0;
};

}  // namespace tb
