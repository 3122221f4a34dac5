/*
 * Runs the built program as a separate process to record a session and replay it, comparing the
 * summary printed as the last line of output. The recording run comes first, because the later
 * runs all use its replay file or a damaged copy of it. Everything is written below the fixture's
 * temporary folder, including the preferences.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/PrefsFolder.h"
#include "tests/support/RunBinary.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// The real program: a headless run through the menus into a fight, recorded, then replayed.
class ReplayProgram : public PrefsFolder {
 protected:
  std::string run(const std::string& args, int& exitCode) { return runBinary(args + " --log-level warning", exitCode); }
  static std::string lastLine(std::string out) {
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // With a single line find_last_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // returned. "a\nb\n" gives "b".
    return out.substr(out.find_last_of('\n') + 1);
  }
  std::string readAll(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
  }
};

TEST_F(ReplayProgram, AReplayPrintsTheRecordedSummaryAndLeavesThePlayersFileAlone) {
  const fs::path replay = dir / "menu-and-fight.tbr";
  int rc = -1;
  // Each press is a path and a time in seconds, spaced so that the screen it needs is already
  // open. The last one resumes the fight at 12.5, leaving 3.5 seconds of fighting before the end.
  const std::string recorded =
      run("--headless --seconds 16 --autopilot --seed 3 --prefs '" + file.string() +
              "' --press /Canvas/PrivacyPanel/Window/Accept@1.1 --press /Canvas/Daily/Window/Panel/Slot1@1.2"
              " --press /Canvas/GUIStart/Play@3"
              " --press /Canvas/GUIContinue/Modes@3.5 --press /Canvas/GUISelectMode/Modes/Classic/Play@4"
              " --press /Canvas/GUISelect/Grid/Level1@4.5 --press /Match/Canvas/HUD/btnPause@12"
              " --press /Match/Canvas/PausePanel/Panel/Resume@12.5 --record '" +
              replay.string() + "'",
          rc);
  ASSERT_EQ(rc, 0) << recorded;
  ASSERT_NE(lastLine(recorded).find("\"state\":\"fighting\""), std::string::npos) << recorded;
  const std::string prefsAfterRecording = readAll(file);

  // Seed, autopilot, presses and preferences are not given again, so the same summary can only
  // come from what the file holds.
  const std::string replayed = run("--headless --replay '" + replay.string() + "'", rc);
  ASSERT_EQ(rc, 0) << replayed;
  EXPECT_EQ(lastLine(replayed), lastLine(recorded));
  EXPECT_EQ(readAll(file), prefsAfterRecording) << "the replay played on its own copy of the preferences";

  // Refused: a file cut short, one recorded with other content, and flags a replay brings itself.
  const std::string text = readAll(replay);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the program starts.
  std::ofstream(dir / "cut.tbr", std::ios::binary) << text.substr(0, text.size() / 2);
  std::string out = run("--headless --replay '" + (dir / "cut.tbr").string() + "'", rc);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("cut.tbr\" is cut short"), std::string::npos) << out;

  const fs::path other = dir / "content";
  // Works on a copy, since the next step changes the content and must not touch the source tree.
  fs::copy(fs::path(TB_SOURCE_DIR) / "content", other, fs::copy_options::recursive);
  // One extra newline means nothing to JSON, yet it has to count as other content.
  std::ofstream(other / "build.json", std::ios::app) << "\n";
  out = run("--headless --content '" + other.string() + "' --replay '" + replay.string() + "'", rc);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("was recorded with other content"), std::string::npos) << out;

  out = run("--headless --seed 4 --replay '" + replay.string() + "'", rc);
  EXPECT_NE(rc, 0);
  EXPECT_NE(out.find("excludes"), std::string::npos) << out;
}

}  // namespace
}  // namespace tb::test
