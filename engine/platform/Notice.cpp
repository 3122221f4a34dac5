/*
 * Holds one notice in a state guarded by a mutex. show() overwrites it and leaves its clock
 * unstarted; current() starts the clock, works out the alpha and retires the notice once its time
 * is up, so a notice expires only when current() is called.
 */
#include "engine/platform/Notice.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Time.h"

namespace tb {
namespace {
constexpr double kFadeSeconds = 0.2;
}

TB_PROCESS_RECORD(Notice);

Notice::State& Notice::state() {
  static State s;
  return s;
}

std::mutex& Notice::mutex() {
  static std::mutex m;
  return m;
}

void Notice::show(std::string text, double seconds) {
  std::lock_guard lock(mutex());
  State& s = state();
  s.text = std::move(text);
  s.seconds = std::max(0.1, seconds);
  s.startedAt = -1;
  s.active = true;
  ++s.count;
  Log::info("notice: " + s.text);
}

std::optional<Notice::Shown> Notice::current() {
  std::lock_guard lock(mutex());
  State& s = state();
  if (!s.active) return std::nullopt;
  if (s.startedAt < 0) s.startedAt = Time::realtime;
  double t = Time::realtime - s.startedAt;
  if (t >= s.seconds || t < 0) {
    s.active = false;
    return std::nullopt;
  }
  // For a 2 s notice the alpha is 0.25 at t = 0, so the first frame already shows, 1 from t =
  // 0.15, and 0.5 at t = 1.9.
  double fade = std::min({1.0, t / kFadeSeconds + 0.25, (s.seconds - t) / kFadeSeconds});
  return Shown{s.text, static_cast<float>(std::clamp(fade, 0.0, 1.0))};
}

int Notice::shownCount() {
  std::lock_guard lock(mutex());
  return state().count;
}

std::string Notice::lastText() {
  std::lock_guard lock(mutex());
  return state().text;
}

void Notice::resetForTests() {
  std::lock_guard lock(mutex());
  state() = State{};
}

}  // namespace tb
