/*
 * Holds callbacks with a due time in one static list and runs the due ones inside pump(), on the
 * thread that calls it. Entries stay in the order they were asked for, which is also the order
 * they run in when several are due together.
 */
#include "engine/platform/LocalServices.h"

#include <utility>
#include <vector>

#include "engine/core/ProcessRecords.h"
#include "engine/core/Time.h"
#include "engine/platform/GameService.h"
#include "engine/platform/HouseVideo.h"
#include "engine/platform/MessageAdNetwork.h"
#include "engine/platform/PlacementVideos.h"
#include "engine/platform/UnitRewardedVideo.h"
#include "engine/platform/WebRequest.h"

namespace tb {
namespace {
struct Pending {
  double dueAt;
  std::function<void()> call;
};
std::vector<Pending>& pending() {
  static std::vector<Pending> list;
  return list;
}
}  // namespace

void LocalServices::after(double realSeconds, std::function<void()> call) {
  pending().push_back({Time::realtime + realSeconds, std::move(call)});
}

void LocalServices::pump() {
  // Comes before the list is read, so a call without delay added by the video's callback runs in
  // this same pump.
  HouseVideo::pump();
  // An answer may ask for another one: take the due ones out first, then run them.
  std::vector<Pending> due;
  auto& list = pending();
  for (size_t i = 0; i < list.size();) {
    if (list[i].dueAt <= Time::realtime) {
      due.push_back(std::move(list[i]));
      // The next entry slides into index i, so i moves on only when an entry is kept.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Pending& p : due) p.call();
}

void LocalServices::resetForTests() {
  // Waiting calls are dropped, not run.
  pending().clear();
  HouseVideo::resetForTests();
  UnitRewardedVideo::instance().resetForTests();
  PlacementVideos::instance().resetForTests();
  MessageAdNetwork::instance().resetForTests();
  GameService::instance().resetForTests();
  WebRequest::resetForTests();
}

TB_PROCESS_RECORD(LocalServices);

}  // namespace tb
