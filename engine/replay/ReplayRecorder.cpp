/*
 * Turns the input the game consumes into recordings that ReplayPlayer can play. Callbacks from the
 * event system and the app queue events through note(); pollInput() joins the queue with the
 * frame's length and steering, writes that frame to each recording still growing and empties the
 * queue. sceneUnloaded() starts a recording by storing the state its first frame begins from.
 */
#include "engine/replay/ReplayRecorder.h"

#include <cstdio>

#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace tb {

ReplayRecorder::ReplayRecorder(Runtime& runtime, std::string content, bool wholeRun)
    : runtime_(runtime), content_(std::move(content)) {
  if (wholeRun) {
    run_ = std::make_unique<Track>();
    run_->replay.frames.reserve(kReservedBytes);
  }
  match_.replay.frames.reserve(kReservedBytes);
  pending_.reserve(16);
  events_.reserve(16);
  if (EventSystem* events = EventSystem::of(runtime)) {
    events->onAction = [this](EventSystem::Action action, Selectable* widget, float value) {
      // Indexed by the action's number, so the order here must follow EventSystem::Action.
      static constexpr ReplayEventKind kinds[] = {ReplayEventKind::Click, ReplayEventKind::Submit,
                                                  ReplayEventKind::Value, ReplayEventKind::Back};
      note(kinds[static_cast<int>(action)], widget ? widget->object().path() : std::string(), value);
    };
  }
  appListener_ = Input::addAppListener([this](AppEvent e) {
    // The event travels as its number in a float, which ReplayPlayer::fire() casts back. Quit
    // requests are left out, so playback raises none.
    if (e != AppEvent::QuitRequested) note(ReplayEventKind::App, {}, static_cast<float>(e));
  });
}

// The event system, added before this recorder, outlives it: systems go last added first.
ReplayRecorder::~ReplayRecorder() {
  Input::removeAppListener(appListener_);
  if (EventSystem* events = EventSystem::of(runtime_)) events->onAction = nullptr;
}

void ReplayRecorder::note(ReplayEventKind kind, std::string path, float value) {
  if (!watching_) pending_.push_back({kind, std::move(path), value});
}

void ReplayRecorder::begin(Track& track, bool environment) {
  Replay& r = track.replay;
  r.content = content_;
  r.scene = runtime_.sceneName();
  r.random = Random::state();
  r.time = Time::time;
  r.realtime = Time::realtime;
  r.frame = Time::frameCount;
  r.timeScale = Time::scale;
  r.fixedDelta = Time::fixedDelta;
  r.maximumDelta = Time::maximumDelta;
  // A whole run may be played in another process, so it stores the date and network state. A match
  // is watched in this one, where a function that puts the records back will do.
  if (environment) {
    const Date d = LocalDate::today();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    r.date = date;
    r.network = Reachability::reachable();
  } else {
    r.restoreRecords = ProcessRecords::keepAll();
  }
  r.prefs = Preferences::values();
  // Emptied together with the writer's restart, so no path index or frame of the previous
  // recording carries over.
  r.paths.clear();
  r.frames.clear();
  r.frameCount = 0;
  track.writer.restart();
  track.started = true;
  track.open = true;
}

void ReplayRecorder::sceneUnloaded() {
  if (run_ && !run_->started) begin(*run_, true);
  if (watching_) return;
  begin(match_, false);
  // Anything not yet written happened in the old scene: the whole run keeps it, the match does not.
  matchSkips_ = pending_.size();
}

// skip is the number of queued events to pass over: with three pending and matchSkips_ at 2, the
// run gets all three and the match just the third.
void ReplayRecorder::write(Track& track, const ReplayFrame& frame, size_t skip) {
  // A track is open from construction but not started until a scene unload, so frames before that
  // are dropped, as are those after endMatch().
  if (!track.started || !track.open) return;
  events_.clear();
  for (size_t i = skip; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    ReplayEvent e{p.kind, 0, p.value};
    // Other kinds name no widget and keep index 0, which playback does not read for them.
    if (p.kind == ReplayEventKind::Click || p.kind == ReplayEventKind::Submit || p.kind == ReplayEventKind::Value)
      e.path = track.replay.pathIndex(p.path);
    events_.push_back(e);
  }
  track.writer.frame(frame, events_.data(), events_.size());
}

void ReplayRecorder::pollInput() {
  const ReplayFrame frame{runtime_.frameSeconds(), {Input::steering(1), Input::steering(2)}};
  if (run_) write(*run_, frame, 0);
  if (!watching_) write(match_, frame, matchSkips_);
  // Cleared even when no track took the events, or they would turn up in a later frame.
  // matchSkips_ counts into this queue and must go back to 0 with it.
  pending_.clear();
  matchSkips_ = 0;
}

}  // namespace tb
