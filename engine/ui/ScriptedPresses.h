#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace tb {

class Runtime;

// Presses buttons by their object path at set times of the real clock, the way a player's
// click does (through the event system, so a covered or disabled button is not pressed):
// how headless runs walk through the menus. Each press that cannot happen is logged. Presses
// due while a replay plays wait for its end.
class ScriptedPresses : public System {
 public:
  explicit ScriptedPresses(Runtime& runtime) : runtime_(runtime) {}

  // Reads "PATH@SECONDS", for example "/Canvas/GUIStart/Play@1.5"; false (with `error` set) if malformed.
  static bool parse(std::string_view press, std::string& path, double& seconds, std::string& error);
  bool add(std::string_view press, std::string& error);
  void add(std::string path, double seconds);
  size_t pending() const { return presses_.size(); }
  // Where a press of the button at `path` lands now (screen pixels, origin lower-left); false,
  // with `why` set, when it would not press that button.
  static bool target(Runtime& runtime, const std::string& path, Vec2& centre, std::string& why);

  void pollInput() override;

 private:
  struct Press {
    std::string path;
    double seconds;
  };
  Runtime& runtime_;
  std::vector<Press> presses_;  // sorted by time
};

}  // namespace tb
