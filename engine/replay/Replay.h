#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Preferences.h"

namespace tb {

// What a player did to a widget, or what the platform did to the app, during one frame.
enum class ReplayEventKind : uint8_t { Click = 1, Submit = 2, Value = 3, Back = 4, App = 5 };

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::Click;
  uint32_t path = 0;  // index into Replay::paths (Click, Submit, Value)
  float value = 0;    // the slider's new value (Value), the AppEvent's number (App)
};

// One frame as recorded: its real length and the steering both players read.
struct ReplayFrame {
  double seconds = 0;
  Vec2 steering[2];
};

// A recorded run: where it started from and every input it consumed, frame by frame.
// The file is written by write() and read by read(); README.md ("Replay files") gives its layout.
struct Replay {
  static constexpr int kFormat = 1;

  std::string content;               // identity of the content folder it was recorded with (Files::folderIdentity)
  std::string scene;                 // the scene loaded when the recording starts
  std::array<uint64_t, 4> random{};  // the random generator's state at that load
  // The clocks at that load.
  double time = 0, realtime = 0;
  uint64_t frame = 0;
  float timeScale = 1, fixedDelta = 0.02f, maximumDelta = 1.0f / 3.0f;
  std::string date;                // the local date, YYYY-MM-DD
  bool network = true;             // whether a network was reachable
  Preferences::Values prefs;       // the preference store at that load
  std::vector<std::string> paths;  // object paths of the widgets pressed
  std::vector<uint8_t> frames;     // encoded frames (see ReplayWriter)
  uint32_t frameCount = 0;
  // In-memory recordings only: puts the game's process records back as they were at the start.
  std::function<void()> restoreRecords;

  uint32_t pathIndex(std::string_view path);

  // The file text; read() takes it back. A refusal says in plain words what is wrong
  // (another content, a newer format, a cut or damaged file) and leaves `out` untouched.
  std::string encode() const;
  static bool decode(std::string_view text, std::string_view expectedContent, Replay& out, std::string& refusal);

  // Written like the preference store: to FILE.tmp, synced, then renamed over FILE. False with
  // `error` when FILE was not replaced; true with `error` holding a warning (or "") otherwise.
  bool write(const std::filesystem::path& file, std::string& error) const;
  static bool read(const std::filesystem::path& file, std::string_view expectedContent, Replay& out,
                   std::string& refusal);
};

// Appends frames to a replay's frame bytes. Each frame is one flags byte, then what changed:
//   bit 0  the frame's length follows (8 bytes, an IEEE double), else it is the previous one's
//   bit 1  player one's steering follows (two IEEE floats, x then y), else unchanged
//   bit 2  the same for player two
//   bit 3  events follow: a count, then per event its kind byte, and a path index (Click,
//          Submit, Value), a float (Value) or an app event number (App)
// Numbers are little-endian; counts and indexes are LEB128 varints.
class ReplayWriter {
 public:
  explicit ReplayWriter(Replay& replay) : replay_(replay) {}
  void frame(const ReplayFrame& frame, const ReplayEvent* events, size_t eventCount);
  // The next frame is the first of a new recording.
  void restart() { first_ = true; }

 private:
  Replay& replay_;
  ReplayFrame last_{};
  bool first_ = true;
};

// Reads a replay's frames back in order.
class ReplayReader {
 public:
  explicit ReplayReader(const Replay& replay) : replay_(replay) {}
  // False at the end, or (with `error` set) on bytes that are not a frame.
  bool next(ReplayFrame& frame, std::vector<ReplayEvent>& events, std::string* error = nullptr);
  uint32_t framesRead() const { return read_; }
  size_t bytesRead() const { return at_; }
  bool atEnd() const { return read_ >= replay_.frameCount; }
  // The length of the frame next() reads next, without reading it; 0 at the end.
  double nextSeconds() const;

 private:
  const Replay& replay_;
  size_t at_ = 0;
  uint32_t read_ = 0;
  ReplayFrame last_{};
};

}  // namespace tb
