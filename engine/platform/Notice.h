#pragma once
#include <mutex>
#include <optional>
#include <string>

namespace tb {

// The short platform notice: one line of text shown above everything for about two
// seconds, then gone. show() may be called from any thread; the frame thread starts the
// notice's clock (Time::realtime) the first time it asks, so timing follows the frame clock.
class Notice {
 public:
  static constexpr double kShortSeconds = 2.0;

  struct Shown {
    std::string text;
    float alpha;  // 0..1: fades in and out over the first and last 0.2 s
  };

  // Replaces any notice on screen.
  static void show(std::string text, double seconds = kShortSeconds);
  // What to draw now, if anything (frame thread only).
  static std::optional<Shown> current();
  // How many notices were asked for since the last reset, and the latest text.
  static int shownCount();
  static std::string lastText();
  static void resetForTests();

 private:
  struct State {
    std::string text;
    double seconds = 0;
    double startedAt = -1;  // Time::realtime of the first frame that drew it; -1 until then
    bool active = false;
    int count = 0;
  };
  static State& state();
  static std::mutex& mutex();
};

}  // namespace tb
