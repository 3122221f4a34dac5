#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/replay/Replay.h"

namespace tb {

class Runtime;

// Records every input the game consumes, frame by frame: the frame's length, both players'
// steering as the game reads it, widget actions by object path and app events (focus,
// background). Two recordings: the whole run from its first scene (when asked for, for
// --record) and the match, from the latest scene load until endMatch() (what the end screen's
// "watch replay" plays). Frames go into buffers sized up front, so a frame allocates nothing.
// Add it after the EventSystem, whose actions it hears, and after every system that writes
// steering: it reads the steering in its input phase.
class ReplayRecorder : public System {
 public:
  // `content` is the content folder's identity written into each recording.
  ReplayRecorder(Runtime& runtime, std::string content, bool wholeRun);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // The run since its first scene; null unless asked for.
  const Replay* run() const { return run_ ? &run_->replay : nullptr; }
  const Replay& match() const { return match_.replay; }
  // The match is over: its recording stops growing and keeps until the next scene load.
  void endMatch() { match_.open = false; }
  bool matchEnded() const { return !match_.open; }
  // While a match is watched in place the match's recording keeps still (no frame, no restart at
  // the watch's scene load), and the whole run records its frames but none of the events the
  // watch plays: played back, the run's press of "watch replay" plays them again.
  void setWatching(bool watching) { watching_ = watching; }

  void pollInput() override;
  void sceneUnloaded() override;

  static constexpr size_t kReservedBytes = 1 << 20;

 private:
  struct Track {
    Replay replay;
    ReplayWriter writer{replay};
    bool started = false;
    bool open = true;
  };
  struct Pending {
    ReplayEventKind kind;
    std::string path;
    float value;
  };
  void begin(Track& track, bool environment);
  void note(ReplayEventKind kind, std::string path, float value);
  void write(Track& track, const ReplayFrame& frame, size_t skip);

  Runtime& runtime_;
  std::string content_;
  std::unique_ptr<Track> run_;
  Track match_;
  std::vector<Pending> pending_;
  std::vector<ReplayEvent> events_;
  size_t matchSkips_ = 0;  // pending events older than the match
  int appListener_ = 0;
  bool watching_ = false;
};

}  // namespace tb
