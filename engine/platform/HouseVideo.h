#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// How a local ad network fills its requests (a content setting, so every path of the game's
// dispatcher can be shown): ready (loads and plays), never ready (nothing to show) or fail
// (loads, but the video fails to play).
enum class AdFill { Ready, NeverReady, Fail };
// "ready", "never ready" or "fail"; nullopt for anything else.
std::optional<AdFill> parseAdFill(std::string_view text);

// The one full-screen video the local ad networks play in the game window: a few seconds of
// house advert with a countdown and a close button. Closing before the end skips it; at the
// end it finishes and closes itself. A failing video shows an error card instead and ends
// as failed. Drawn and pressed through the user interface (PlatformScreenView).
class HouseVideo {
 public:
  enum class End { Finished, Skipped, Failed };
  using Done = std::function<void(End)>;
  static constexpr double kSeconds = 5.0;
  static constexpr double kFailSeconds = 1.5;

  struct State {
    std::string network;  // who plays it, shown in a corner as an advert is labelled
    double startedAt = 0;  // Time::realtime
    double seconds = kSeconds;
    bool failing = false;
  };

  // Starts a video; false (and nothing happens) while another one plays.
  static bool play(std::string network, Done done, bool failing = false);
  static bool showing();
  static std::optional<State> current();
  // Real seconds the video has been on screen, and those left (0 when none shows).
  static double elapsed();
  static double remaining();
  // The close button: skips a video before its end, ends a failing one as failed.
  static void close();
  // Ends the video whose time is up (LocalServices::pump).
  static void pump();
  static void resetForTests();

 private:
  static void end(End how);
};

}  // namespace tb
