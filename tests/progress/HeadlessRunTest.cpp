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
  struct Result {
    int exitCode = -1;
    nlohmann::json summary;
    std::string errors;
  };
  Result run(const std::string& args, const std::string& env = "") {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string cmd = env + " " + TB_BINARY + " --headless " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    Result r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.errors = readText(err);
    // The summary is the last line of standard output.
    std::string text = readText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    r.summary = nlohmann::json::parse(text.substr(text.find_last_of('\n') + 1), nullptr, false);
    return r;
  }
  static P::Values firstStart() {
    const Date today = LocalDate::today();
    return {{"FirstTimePlayGame", 1}, {"Classic1", 4},         {"COIN", 50},          {"MUSIC", 1},
            {"SOUND", 1},             {"VIBRATION", 0},        {"BOOSTER_HEALTH", 1}, {"BOOSTER_STRENGH", 1},
            {"BOOSTER_KILL", 1},      {"DAYLATE", today.day},  {"MONTHLATE", today.month},
            {"DAYCOUNT", 1},          {"GAMESPEED", 1.0f},     {"Classicunlocked", 1}};
  }
};

TEST_F(HeadlessRun, FirstRunOfTheMenuWritesTheDefaultsAndReportsTheCoins) {
  Result r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50) << r.summary.dump();
  EXPECT_EQ(onDisk(file), firstStart());

  // A second run writes nothing again.
  const std::string before = readText(file);
  r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50);
  EXPECT_EQ(readText(file), before);
}

TEST_F(HeadlessRun, DamagedFileIsMovedAsideAndTheRunStillSucceeds) {
  writeText(file, "{ \"format\": 1, \"int\": { \"COIN\": 7");
  Result r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  auto aside = filesWith("prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readText(aside[0]), "{ \"format\": 1, \"int\": { \"COIN\": 7");
  EXPECT_NE(r.errors.find("\"" + file.string() + "\" is damaged (not valid JSON"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("moved it aside to \"" + aside[0].string() + "\""), std::string::npos) << r.errors;
  EXPECT_EQ(r.summary["coins"], 50);
  EXPECT_EQ(onDisk(file), firstStart());
}

TEST_F(HeadlessRun, OneBadValueCostsOnlyItsKeyAndAFolderIsRefused) {
  writeText(file, R"({ "format": 1, "int": { "FirstTimePlayGame": 1, "Classic1": 9, "COIN": "abc" } })");
  Result r = run("--scene Start --seconds 1 --prefs '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.errors.find("value of \"COIN\" in \"int\" is a string"), std::string::npos) << r.errors;
  EXPECT_EQ(filesWith("prefs.json.damaged-").size(), 1u);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("Classic1")), 9);

  const fs::path folder = dir / "saves";
  fs::create_directory(folder);
  writeText(folder / "keep.txt", "mine");
  r = run("--scene Start --seconds 1 --prefs '" + folder.string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("\"" + folder.string() + "\" is a folder, not a file"), std::string::npos) << r.errors;
  EXPECT_EQ(readText(folder / "keep.txt"), "mine");
  EXPECT_TRUE(filesWith("saves.damaged-").empty());
}

TEST_F(HeadlessRun, ASceneStartedDirectlySeesTheSavedBalance) {
  // No frame runs with 0 seconds, so only the start-up load can have filled the balance.
  writeText(file, P::encode({{"FirstTimePlayGame", 1}, {"COIN", 123}}));
  const std::string before = readText(file);
  Result r = run("--scene Boot --seconds 0", "TUMBLEBRAWL_PREFS='" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.summary["coins"], 123) << r.summary.dump();
  EXPECT_EQ(readText(file), before);
}

TEST_F(HeadlessRun, WithoutFlagOrVariableTheStoreLivesInThePerUserFolder) {
  Result r = run("--scene Start --seconds 1");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(onDisk(dir / "xdg" / "tumblebrawl" / "prefs.json"), firstStart());
}

}  // namespace
}  // namespace tb::test
