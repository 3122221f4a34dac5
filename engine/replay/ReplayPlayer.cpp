/*
 * Plays recordings by taking over the runtime's pacing: advance() asks the leading track how long
 * its next frame is and runs the runtime for that long, and pollInput() then takes that frame from
 * the track and hands its events and steering to the game. A track holds one recording and gives
 * no frames until sceneUnloaded() has put back the state it began with. A replay file and a
 * watched match can be loaded together; the file then sets the frame lengths and the match sets
 * the steering. When the match runs out, endWatch() restores what the watch set aside.
 */
#include "engine/replay/ReplayPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace tb {

ReplayPlayer::ReplayPlayer(Runtime& runtime, Pace pace) : runtime_(runtime), pace_(pace) {
  events_.reserve(16);
  // Only a paced window needs the controls. In Fast, listener_ stays 0, which the destructor takes
  // as nothing to remove.
  if (pace == Pace::RealTime) listener_ = Input::addEventListener([this](const SDL_Event& e) { control(e); });
}

// The banner's drawer goes with the render system: both live as long as the runtime.
ReplayPlayer::~ReplayPlayer() {
  if (listener_) Input::removeEventListener(listener_);
}

// Sets up the environment only. The clock, random state and first frame wait for the scene load
// that follows, when sceneUnloaded() restores the track.
void ReplayPlayer::play(Replay replay) {
  file_ = std::make_unique<Track>(std::move(replay));
  const Replay& r = file_->replay;
  Preferences::setAside(r.prefs);
  Date d;
  // A date that does not yield all three numbers leaves the local date as it was.
  if (std::sscanf(r.date.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) == 3) LocalDate::set(d);
  Reachability::setOverride(r.network ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable);
  Input::setPlayback(true);
  runtime_.setPacer(this);
}

bool ReplayPlayer::watch(const Replay& match) {
  if (watch_ || match.frameCount == 0) return false;
  // The track keeps its own copy, so the recorder may restart its match recording later without
  // disturbing the watch.
  watch_ = std::make_unique<Track>(match);
  // Taken before the scene load and before any recorded event is raised, so endWatch() returns to
  // the state of this moment and not to one the match has changed.
  interruptedRecords_ = ProcessRecords::keepAll();
  focus_ = Input::hasFocus();
  background_ = Input::inBackground();
  Preferences::setAside(match.prefs);
  // Must come before loadScene(): the recorder restarts its match recording at a scene unload
  // unless it knows a watch is on.
  if (auto* recorder = runtime_.system<ReplayRecorder>()) recorder->setWatching(true);
  Input::setPlayback(true);
  paused_ = false;
  speed_ = 1;
  budget_ = 0;
  runtime_.setPacer(this);
  runtime_.loadScene(match.scene);
  Log::info("replay: watching the match again (" + std::to_string(match.frameCount) + " frames)");
  return true;
}

bool ReplayPlayer::finished() const { return file_ && file_->reader.atEnd(); }

// The counterpart of ReplayRecorder::begin(), which reads these same values at the same point of a
// scene change, so the recorded frames start from equal state.
void ReplayPlayer::restore(Track& track) {
  const Replay& r = track.replay;
  // Whatever ran since play() or watch() began may have written to the store set up for it.
  Preferences::bringBack();
  Preferences::setAside(r.prefs);
  Random::setState(r.random);
  Time::time = r.time;
  Time::realtime = r.realtime;
  Time::frameCount = r.frame;
  Time::scale = r.timeScale;
  Time::fixedDelta = r.fixedDelta;
  Time::maximumDelta = r.maximumDelta;
  // Empty for a whole-run recording: begin() keeps the records for the match alone.
  if (r.restoreRecords) r.restoreRecords();
  track.started = true;
}

// Each track is restored once, at its first unload. Later scene changes inside a recording find
// started set and let the clock and random state run on. A waiting watch goes before the file.
void ReplayPlayer::sceneUnloaded() {
  if (watch_ && !watch_->started) restore(*watch_);
  else if (file_ && !file_->started) restore(*file_);
}

// The path is looked up when the event fires, so an earlier event of the same frame may already
// have changed the tree. The track is needed because e.path is an index into that recording's own
// paths.
void ReplayPlayer::fire(const ReplayEvent& e, const Track& track) {
  EventSystem* events = EventSystem::of(runtime_);
  if (!events) return;
  switch (e.kind) {
    case ReplayEventKind::Click:
    case ReplayEventKind::Submit:
    case ReplayEventKind::Value: {
      const std::string& path = track.replay.paths[e.path];
      SceneObject* o = runtime_.find(path);
      Selectable* widget = o ? o->getComponent<Selectable>() : nullptr;
      if (!widget) {
        Log::warning("replay: frame " + std::to_string(track.reader.framesRead()) + ": no widget at \"" + path +
                     "\"; the replay is no longer the recorded run");
        return;
      }
      const auto action = e.kind == ReplayEventKind::Click    ? EventSystem::Action::Click
                          : e.kind == ReplayEventKind::Submit ? EventSystem::Action::Submit
                                                              : EventSystem::Action::Value;
      events->perform(action, widget, e.value);
      return;
    }
    case ReplayEventKind::Back:
      events->perform(EventSystem::Action::Back, nullptr, 0);
      return;
    case ReplayEventKind::App:
      // The number comes from the recording, so its range is checked before the cast; NaN fails
      // both comparisons and is dropped too.
      if (e.value >= 0 && e.value <= static_cast<float>(AppEvent::EnteredForeground))
        Input::raise(static_cast<AppEvent>(static_cast<int>(e.value)));
      return;
  }
}

// frame_ and events_ are shared by both tracks, so one track's frame must be applied in full
// before the other's is read. With no frame left, the steering keeps its last values.
void ReplayPlayer::apply(Track& track, bool steers) {
  if (!track.reader.next(frame_, events_)) return;
  for (const ReplayEvent& e : events_) fire(e, track);
  if (steers) {
    Input::setPlaybackSteering(1, frame_.steering[0]);
    Input::setPlaybackSteering(2, frame_.steering[1]);
  }
}

void ReplayPlayer::pollInput() {
  // Settled before the file's events fire, because one of them may call watch(). Both uses below
  // must agree, so that just one track steers in a frame.
  const bool watchPlays = watch_ && watch_->started && !watch_->reader.atEnd();
  if (file_ && file_->started && !file_->reader.atEnd()) apply(*file_, !watchPlays);
  if (watchPlays) apply(*watch_, true);
}

// Null means there is no frame to run now. A loaded file is asked alone, since a whole-run
// recording goes on through watches and so holds the lengths of those frames as well.
ReplayPlayer::Track* ReplayPlayer::leading() const {
  if (file_) return file_->started && !file_->reader.atEnd() ? file_.get() : nullptr;
  return watch_ && watch_->started && !watch_->reader.atEnd() ? watch_.get() : nullptr;
}

void ReplayPlayer::endWatch() {
  // Dropped first, so that everything after it, onWatchEnded included, sees no watch and may start
  // a new one.
  watch_.reset();
  Preferences::bringBack();
  if (interruptedRecords_) interruptedRecords_();
  interruptedRecords_ = nullptr;
  Input::setAppState(focus_, background_);
  if (auto* recorder = runtime_.system<ReplayRecorder>()) recorder->setWatching(false);
  // With a file loaded, its recording still drives the game, so playback and the pacer stay in
  // place.
  if (!file_) {
    Input::setPlayback(false);
    runtime_.setPacer(nullptr);
  }
  Log::info("replay: the watched match is over; the game is live again");
  if (onWatchEnded) onWatchEnded();
}

// A watch ends right after its last frame, so the game goes on from exactly where the match stood.
void ReplayPlayer::playFrame(double seconds) {
  runtime_.frame(seconds);
  if (watch_ && watch_->started && watch_->reader.atEnd()) endWatch();
}

void ReplayPlayer::advance(double realSeconds) {
  // A watch asked for between frames loads its scene at the end of a live one.
  if (watch_ && !watch_->started) {
    runtime_.frame(realSeconds);
    // sceneUnloaded() sets started during that frame if the scene changes; if it is still false,
    // the load did not happen.
    if (!watch_->started) {
      Log::warning("replay: the match's scene \"" + watch_->replay.scene + "\" did not load; nothing to watch");
      endWatch();
    }
    return;
  }
  if (!file_ && !watch_) {
    runtime_.frame(realSeconds);
    return;
  }
  if (pace_ == Pace::Fast) {
    // Real time is ignored here, and once the leading track is used up no frame runs at all.
    if (Track* lead = leading()) playFrame(lead->reader.nextSeconds());
    return;
  }
  RenderSystem* render = runtime_.system<RenderSystem>();
  // One drawer for each render system. It is not taken off after a watch, because drawBanner()
  // draws nothing while nothing plays.
  if (render && render != bannerOn_) {
    render->addDrawer([this](Painter& p) { drawBanner(p); });
    bannerOn_ = render;
  }
  // The frames this pass runs are drawn once, after the last of them.
  const bool drawing = render && render->active();
  if (render) render->setActive(false);
  int ran = 0;
  if (Track* lead = leading(); lead && !paused_) {
    // A stall is not caught up for longer than a quarter second, or one long recorded frame.
    budget_ = std::min(budget_ + realSeconds * speed_, std::max(0.25, lead->reader.nextSeconds()));
    // The leading track is asked for anew after each frame, since playFrame() may end the watch
    // and free the track lead points to.
    for (; lead; lead = leading()) {
      const double next = lead->reader.nextSeconds();
      // At 4x, a pass of 1/60 s adds 4/60 s, enough for four recorded frames of 1/60 s. The small
      // tolerance keeps rounding from pushing the fourth into the next pass; time left over stays
      // in budget_.
      if (next > budget_ + 1e-9) break;
      budget_ -= next;
      playFrame(next);
      ++ran;
      if (!watch_ && !file_) break;
    }
  }
  if (ran == 0)
    if (auto* input = runtime_.system<InputSystem>()) input->pollInput();  // the window and these controls still listen
  if (render) {
    render->setActive(drawing);
    if (drawing) render->drawFrame();
  }
}

void ReplayPlayer::control(const SDL_Event& e) {
  if (!playing()) return;
  // Key repeats are skipped, or holding Space would flip the pause over and over.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    const SDL_Scancode key = e.key.keysym.scancode;
    if (key == SDL_SCANCODE_SPACE || key == SDL_SCANCODE_P) togglePause();
    if (key == SDL_SCANCODE_F || key == SDL_SCANCODE_RIGHT) faster();
  } else if ((e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) || e.type == SDL_FINGERDOWN) {
    togglePause();
  }
}

void ReplayPlayer::drawBanner(Painter& p) const {
  if (!playing()) return;
  std::string text = finished() ? "REPLAY OVER"
                     : paused_  ? "REPLAY  PAUSED     Space: play"
                                : "REPLAY  " + std::to_string(speed_) + "x     Space: pause   F: faster";
  // Sizes are given for a short side of 1080 pixels: a 1280x720 window gives 2/3, so the 30 unit
  // text is 20 pixels high.
  const float unit = std::min(p.width(), p.height()) / 1080.f;
  TextStyle style;
  style.pixelSize = 30 * unit;
  style.face = FontFace::Bold;
  style.color = {1, 1, 1, 1};
  const Vec2 size = Painter::measureText(text, style);
  const ScreenRect box{(p.width() - size.x - 60 * unit) / 2, 36 * unit, size.x + 60 * unit, size.y + 28 * unit};
  const DrawOrder top = DrawOrder::screen(INT_MAX, "UI");
  // A radius of half the height rounds the ends into a pill. The panel and text share one order,
  // so the panel must be drawn first.
  p.panel(box, box.h / 2, {0.75f, 0.1f, 0.1f, 0.85f}, top);
  p.text(text, box, style, top);
}

}  // namespace tb
