/*
 * Keeps at most one video in a static slot and works out its progress from Time::realtime whenever
 * asked. play() fills the slot; close() and pump() empty it through end(), which tells the
 * callback how the video ended.
 */
#include "engine/platform/HouseVideo.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"

namespace tb {
namespace {
struct Playing {
  HouseVideo::State state;
  HouseVideo::Done done;
};
std::optional<Playing>& playing() {
  static std::optional<Playing> p;
  return p;
}
}  // namespace

std::optional<AdFill> parseAdFill(std::string_view text) {
  if (text == "ready") return AdFill::Ready;
  if (text == "never ready") return AdFill::NeverReady;
  if (text == "fail") return AdFill::Fail;
  return std::nullopt;
}

bool HouseVideo::play(std::string network, Done done, bool failing) {
  if (playing()) return false;
  State s{std::move(network), Time::realtime, failing ? kFailSeconds : kSeconds, failing};
  playing() = Playing{std::move(s), std::move(done)};
  return true;
}

bool HouseVideo::showing() { return playing().has_value(); }

std::optional<HouseVideo::State> HouseVideo::current() {
  if (!playing()) return std::nullopt;
  return playing()->state;
}

double HouseVideo::elapsed() { return playing() ? std::max(0.0, Time::realtime - playing()->state.startedAt) : 0.0; }

// A normal video started 2 seconds ago has 5 - 2 = 3 left; a late pump gives 0, not a negative
// number.
double HouseVideo::remaining() { return playing() ? std::max(0.0, playing()->state.seconds - elapsed()) : 0.0; }

void HouseVideo::close() {
  if (playing()) end(playing()->state.failing ? End::Failed : End::Skipped);
}

void HouseVideo::pump() {
  // The slot is tested first because remaining() is also 0 when nothing plays, and end() needs a
  // video.
  if (playing() && remaining() <= 0) end(playing()->state.failing ? End::Failed : End::Finished);
}

// The screen is free again before the network hears the end, so its answer may play the next one.
void HouseVideo::end(End how) {
  // Moved out first, because reset() destroys the slot's copy.
  Done done = std::move(playing()->done);
  playing().reset();
  if (done) done(how);
}

// Drops the video without calling its callback.
void HouseVideo::resetForTests() { playing().reset(); }

}  // namespace tb
