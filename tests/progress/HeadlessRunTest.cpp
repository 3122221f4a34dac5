/*
 * Starts the real program as a separate process and judges it from outside, by exit code, JSON
 * summary, error text and the preferences file it leaves. Successive runs in a test share nothing
 * but the files in the temporary folder, so a later run shows what an earlier one saved. Input
 * comes from press scripts, where each entry names an object path and the second at which it is
 * pressed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "tests/platform/PrefsFolder.h"

namespace tb::test {
namespace {

using P = Preferences;
namespace fs = std::filesystem;

// The real program, run headless in the temporary folder that also serves as HOME.
class HeadlessRun : public PrefsFolder {
 protected:
  // Unlike runHeadless, this adds no --prefs and does not check the exit code, so a test can
  // choose how the store is found and can expect a failure.
  ProgramRun run(const std::string& args, const std::string& env = "") { return runProgram("--headless " + args, env); }
  // The fourteen first-start values, then what the menu's first frame adds: the star total
  // and the year of the daily reward's date.
  static P::Values firstStart() {
    // The runs compared with these values pass no --date, so the machine's own date is the right
    // one.
    const Date today = LocalDate::today();
    // The comparison covers types too: GAMESPEED must be stored as a float and the rest as ints.
    return {{"FirstTimePlayGame", 1}, {"Classic1", 4},         {"COIN", 50},          {"MUSIC", 1},
            {"SOUND", 1},             {"VIBRATION", 0},        {"BOOSTER_HEALTH", 1}, {"BOOSTER_STRENGH", 1},
            {"BOOSTER_KILL", 1},      {"DAYLATE", today.day},  {"MONTHLATE", today.month},
            {"DAYCOUNT", 1},          {"GAMESPEED", 1.0f},     {"Classicunlocked", 1},
            {"TOTALSTAR", 0},         {"YEARLATE", today.year}};
  }
};

TEST_F(HeadlessRun, FirstRunOfTheMenuWritesTheDefaultsAndReportsTheCoins) {
  ProgramRun r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50) << r.summary.dump();
  EXPECT_EQ(onDisk(file), firstStart());

  // A second run writes nothing again.
  const std::string before = readText(file);
  r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50);
  // Compared as bytes, so a change in layout would show as well as a changed value.
  EXPECT_EQ(readText(file), before);
}

TEST_F(HeadlessRun, DamagedFileIsMovedAsideAndTheRunStillSucceeds) {
  writeText(file, "{ \"format\": 1, \"int\": { \"COIN\": 7");
  ProgramRun r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Only the start of the new name is fixed, so the file is searched for by that part.
  auto aside = filesWith("prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  // The cut-off text is kept byte for byte. Its COIN of 7 is not taken over: the run below starts
  // from 50 like a new install.
  EXPECT_EQ(readText(aside[0]), "{ \"format\": 1, \"int\": { \"COIN\": 7");
  EXPECT_NE(r.errors.find("\"" + file.string() + "\" is damaged (not valid JSON"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("moved it aside to \"" + aside[0].string() + "\""), std::string::npos) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50);
  EXPECT_EQ(onDisk(file), firstStart());
}

TEST_F(HeadlessRun, OneBadValueCostsOnlyItsKeyAndAFolderIsRefused) {
  writeText(file, R"({ "format": 1, "int": { "FirstTimePlayGame": 1, "Classic1": 9, "COIN": "abc" } })");
  ProgramRun r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.errors.find("value of \"COIN\" in \"int\" is a string"), std::string::npos) << r.errors;
  // The file is valid JSON and still gets set aside once, because one of its values could not be
  // used.
  EXPECT_EQ(filesWith("prefs.json.damaged-").size(), 1u);
  // A first start would have written 4 here, so 9 shows that the readable keys were loaded and
  // kept.
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("Classic1")), 9);

  const fs::path folder = dir / "saves";
  fs::create_directory(folder);
  writeText(folder / "keep.txt", "mine");
  r = run("--scene Start --seconds 1 --prefs '" + folder.string() + "'");
  // A folder ends the run with an error instead of being moved aside like a damaged file, and its
  // contents stay as they were.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("\"" + folder.string() + "\" is a folder, not a file"), std::string::npos) << r.errors;
  EXPECT_EQ(readText(folder / "keep.txt"), "mine");
  EXPECT_TRUE(filesWith("saves.damaged-").empty());
}

TEST_F(HeadlessRun, ASceneStartedDirectlySeesTheSavedBalance) {
  // No frame runs with 0 seconds, so only the start-up load can have filled the balance.
  writeText(file, P::encode({{"FirstTimePlayGame", 1}, {"COIN", 123}}));
  const std::string before = readText(file);
  // The path comes through the environment here, which also shows that the variable works without
  // --prefs.
  ProgramRun r = run("--scene Boot --seconds 0", "TUMBLEBRAWL_PREFS='" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 123) << r.summary.dump();
  // Loading alone must not write the file.
  EXPECT_EQ(readText(file), before);
}

TEST_F(HeadlessRun, WithoutFlagOrVariableTheStoreLivesInThePerUserFolder) {
  ProgramRun r = run("--scene Start --seconds 1");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The set-up points XDG_DATA_HOME at "xdg" but does not create it, so the program has to make
  // the folders itself.
  EXPECT_EQ(onDisk(dir / "xdg" / "tumblebrawl" / "prefs.json"), firstStart());
}

TEST_F(HeadlessRun, APressScriptWalksFromTheMenuIntoTheFirstFight) {
  // The date is fixed so that the second run below falls on the same day as this one.
  const std::string prefs = " --prefs '" + file.string() + "' --date 2025-06-10";
  const std::string presses =
      " --press /Canvas/PrivacyPanel/Window/Accept@1.1 --press /Canvas/Daily/Window/Panel/Slot1@1.2"
      " --press /Canvas/GUIStart/Play@3.0"
      " --press /Canvas/GUIContinue/Modes@3.5 --press /Canvas/GUISelectMode/Modes/Classic/Play@4.0"
      " --press /Canvas/GUISelect/Grid/Level1@4.5";
  ProgramRun r = run("--seconds 8 --autopilot" + prefs + presses);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["scene"], "Classic_1") << r.errors;
  EXPECT_EQ(r.summary["coins"], 70) << r.errors;  // 50 to start, 20 from the first daily slot
  // A press that misses its target logs a warning, so a log without one means that every press
  // landed.
  EXPECT_EQ(r.errors.find("warning"), std::string::npos) << r.errors;
  EXPECT_EQ(onDisk(file).at("DAYCOUNT"), P::Value(1));

  // The next day moves the reward on by one slot; the same day again does not.
  r = run("--seconds 1" + prefs);
  EXPECT_EQ(onDisk(file).at("DAYCOUNT"), P::Value(1));
  // The store still holds the 70 coins and day 1 of the first run; the new date makes the second
  // slot available.
  r = run("--seconds 2 --prefs '" + file.string() + "' --date 2025-06-11 --press /Canvas/Daily/Window/Panel/Slot2@1.2");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(onDisk(file).at("DAYCOUNT"), P::Value(2));
  // 70 saved earlier plus 30 from the second slot.
  EXPECT_EQ(r.summary["coins"], 100);
}

TEST_F(HeadlessRun, ExitQuitsAHeadlessRunAndBadScriptsAreRefused) {
  ProgramRun r = run("--seconds 30 --prefs '" + file.string() + "' --press /Canvas/PrivacyPanel/Window/Accept@1.1 "
                     "--press /Canvas/Daily/Window/Panel/Close@1.2 "
                     "--press /Canvas/GUIStart/Exit@1.5 --press /Canvas/GUIExit/Window/Yes@1.8");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Yes is pressed at 1.8 s, so the run must end there, far short of the frames that 30 seconds
  // would take.
  EXPECT_LT(r.summary["frames"].get<int>(), 200);

  // A press that cannot happen says why; the run goes on.
  r = run("--seconds 1.5 --prefs '" + file.string() + "' --press /Canvas/GUIStart/Play@0.2 --press /Nowhere@1");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // At 0.2 s the fade still lies over the menu, so the button exists but cannot be reached.
  EXPECT_NE(r.errors.find("\"/Canvas/GUIStart/Play\" at 0.200000 s: the button is covered by \"/Canvas/Fade/Blocker\""),
            std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("\"/Nowhere\" at 1.000000 s: no active object at that path"), std::string::npos) << r.errors;

  // In order: no time, a time that is not a number, no path, a month out of range, text after the
  // date, and no date at all.
  for (const char* bad : {"--press /Canvas/GUIStart/Play", "--press /Canvas@soon", "--press @1", "--date 2025-13-01",
                          "--date 2025-06-10x", "--date tomorrow"}) {
    r = run(std::string("--seconds 0 ") + bad);
    EXPECT_NE(r.exitCode, 0) << bad;
    // The text up to the first space, so "--press @1" gives "--press"; the message must name the
    // option that was wrong.
    const std::string option = std::string(bad).substr(0, std::string(bad).find(' '));
    EXPECT_NE(r.errors.find(option + ": "), std::string::npos) << bad << ": " << r.errors;
  }
}

TEST_F(HeadlessRun, APressScriptPlaysARoundFromTheMenuThroughTheEndScreenToTheNextLevelAndBack) {
  // The kill booster of the pause panel ends the first fight at once, as a player may.
  writeText(file, P::encode({{"privacyPanel", 1}}));
  // The stored privacyPanel value takes the place of the Accept press in the other scripts. A path
  // is looked up at its press time, so one script can run through several scenes, and the same
  // Fight button can be pressed in both levels.
  const std::string presses =
      " --press /Canvas/Daily/Window/Panel/Slot1@1.2 --press /Canvas/GUIStart/Play@3.0"
      " --press /Canvas/GUIContinue/Modes@3.5 --press /Canvas/GUISelectMode/Modes/Classic/Play@4.0"
      " --press /Canvas/GUISelect/Grid/Level1@4.5 --press /Match/Canvas/MissionPanel/View/Panel/Fight@6.5"
      " --press /Match/Canvas/HUD/btnPause@12 --press /Match/Canvas/PausePanel/BoosterCard/Boosters/Kill@12.5"
      " --press /Match/Canvas/EndGame/EndNormal/btnNextLevel@20"
      " --press /Match/Canvas/MissionPanel/View/Panel/Fight@21.5 --press /Match/Canvas/HUD/btnPause@27"
      " --press /Match/Canvas/PausePanel/Panel/Menu@27.5";
  // The last press is at 27.5 s, which leaves time to get back to the menu. The file has no
  // FirstTimePlayGame, so the first start still fills in its defaults.
  ProgramRun r = run("--seconds 30 --prefs '" + file.string() + "' --date 2025-06-10" + presses);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.errors.find("warning"), std::string::npos) << "every press landed: " << r.errors;
  EXPECT_EQ(r.summary["scene"], "Start") << r.summary.dump();
  const P::Values saved = onDisk(file);
  EXPECT_EQ(saved.at("Classic1"), P::Value(2)) << "won with a booster: two stars";
  EXPECT_EQ(saved.at("Classic2"), P::Value(4)) << "the next level opened, and left without a result";
  EXPECT_EQ(saved.at("LEVEL_CONTINUE"), P::Value(2)) << "the second level was entered";
  // The first start gives one kill booster, and this round uses it.
  EXPECT_EQ(saved.at("BOOSTER_KILL"), P::Value(0));
  // The start balance and the first daily slot make 70; the other 60 come in during the rest of
  // the script.
  EXPECT_EQ(r.summary["coins"], 50 + 20 + 10 + 20 + 30);
}

}  // namespace
}  // namespace tb::test
