#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/replay/Replay.h"

union SDL_Event;

namespace tb {

class Painter;
class RenderSystem;

// Plays recordings back: a replay file from the program's start (--replay), or a match
// recording watched in place (the end screen's "watch replay"), which reloads the match's
// scene as it began, plays it to the recording's end and then gives the game back its
// preferences and records as they were when the watch began. While it plays, the game reads
// the recorded steering, presses and app events, and live input reaches it no more.
//
// Pace: Fast runs one recorded frame for each Runtime::advance (headless, as fast as it can);
// RealTime runs them as real time passes, in a window: Space, P or a click pauses and
// resumes, F or the right arrow doubles the speed up to 8x and then goes back to 1x.
// Add it right after the InputSystem, where live presses happen.
class ReplayPlayer : public System, public Runtime::Pacer {
 public:
  enum class Pace { Fast, RealTime };
  ReplayPlayer(Runtime& runtime, Pace pace);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays a replay file from the start: call before the first scene loads, then load
  // replay.scene. The preferences are set aside for the recorded ones for the whole run.
  void play(Replay replay);
  // Watches a match recording in place, from the next scene load on; false when one is
  // already being watched or the recording holds no frame.
  bool watch(const Replay& match);

  bool playing() const { return file_ || watch_; }
  bool watching() const { return watch_ != nullptr; }
  // The replay file's frames are all played.
  bool finished() const;
  // Called when a watch ends and the game is live again.
  std::function<void()> onWatchEnded;

  void togglePause() { paused_ = !paused_; }
  void faster() { speed_ = speed_ >= 8 ? 1 : speed_ * 2; }
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

  void pollInput() override;
  void sceneUnloaded() override;
  void advance(double realSeconds) override;

 private:
  struct Track {
    explicit Track(Replay r) : replay(std::move(r)) {}
    Replay replay;
    ReplayReader reader{replay};
    bool started = false;
  };
  Track* leading() const;
  void restore(Track& track);
  void apply(Track& track, bool steers);
  void endWatch();
  void playFrame(double seconds);
  void pumpAndDraw();
  void fire(const ReplayEvent& event, const Track& track);
  void drawBanner(Painter& painter) const;
  void control(const SDL_Event& event);

  Runtime& runtime_;
  Pace pace_;
  std::unique_ptr<Track> file_, watch_;
  // What a watch interrupted, put back at its end.
  std::function<void()> interruptedRecords_;
  bool focus_ = true, background_ = false;
  ReplayFrame frame_{};
  std::vector<ReplayEvent> events_;
  double budget_ = 0;
  bool paused_ = false;
  int speed_ = 1;
  int listener_ = 0;
  RenderSystem* bannerOn_ = nullptr;  // the render system drawing the banner
};

}  // namespace tb
