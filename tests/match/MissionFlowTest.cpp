#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/platform/PrefsFolder.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// The real program on one store file: the menu's first start, then Classic_1 played by the
// autopilot until a seed wins, then the same level again as a replay.
class MissionFlow : public PrefsFolder {
 protected:
  nlohmann::json run(const std::string& args) {
    const fs::path out = dir / "stdout.txt";
    std::string cmd = std::string(TB_BINARY) + " --headless " + args + " --prefs '" + file.string() + "' >'" +
                      out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string text = readText(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return nlohmann::json::parse(text.substr(text.find_last_of('\n') + 1), nullptr, false);
  }
  // Seeds are tried in turn so that one lost fight does not fail the test.
  bool winClassic1(const std::string& extra = "") {
    for (int seed = 1; seed <= 4; ++seed) {
      nlohmann::json summary = run("--scene Classic_1 --seconds 75 --autopilot --seed " + std::to_string(seed) + extra);
      if (summary.value("win", false)) return true;
      fs::remove(file);
      run("--scene Start --seconds 1");
    }
    return false;
  }
  std::optional<int32_t> at(const std::string& key) { return onDiskInt(file, key); }
};

TEST_F(MissionFlow, AWonLevelWritesStarsMissionsTheNextLevelAndPaysStarsOnlyOnAReplay) {
  run("--scene Start --seconds 1");
  ASSERT_EQ(at("Classic1"), 4);
  ASSERT_TRUE(winClassic1()) << "the autopilot wins Classic_1 with one of four seeds";
  const int stars = at("Classic1").value_or(0);
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 3);
  EXPECT_EQ(at("Classic1MissionA"), 1);
  EXPECT_EQ(at("Classic1MissionB"), 1) << "no booster was used";
  EXPECT_EQ(stars, 2 + (at("Classic1MissionC") == 1));
  EXPECT_EQ(at("Classic2"), 4);
  EXPECT_EQ(at("COIN"), 50 + 10 + 20 + 30) << "the kill rewards; a first completion pays no star coins";
  EXPECT_EQ(at("BOOSTER_HEALTH"), 1);

  // Played again, the level is a replay: the win pays 10 per mission met, and stars never drop.
  const int coins = *at("COIN");
  nlohmann::json again = run("--scene Classic_1 --seconds 75 --autopilot --seed 1");
  ASSERT_TRUE(again.is_object());
  const int kills = 3 - again.value("enemiesAlive", 3);
  const int rewards[] = {0, 10, 30, 60};
  if (again.value("win", false))
    EXPECT_EQ(at("COIN"), coins + 60 + 10 * *at("Classic1"));
  else
    EXPECT_EQ(at("COIN"), coins + rewards[kills]) << "a lost replay pays only its kills";
  EXPECT_GE(at("Classic1").value_or(0), stars);
}

}  // namespace
}  // namespace tb::test
