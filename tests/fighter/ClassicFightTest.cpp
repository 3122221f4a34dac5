#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunBinary.h"

namespace {

namespace fs = std::filesystem;

// The real program's headless run of the Classic_1 fight, steered by the autopilot, with its
// own preference file so earlier runs' coins do not show.
nlohmann::json fight(int seed) {
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("tb-classic-fight-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  tb::test::ProgramRun r = tb::test::runProgram("--headless --scene Classic_1 --seconds 60 --autopilot --seed " +
                                                std::to_string(seed) + " --log-level warning --prefs '" +
                                                (dir / "prefs.json").string() + "'");
  // A failed run is only noted, so the directory is still removed and the caller still gets the
  // summary.
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  fs::remove_all(dir);
  return r.summary;
}

TEST(ClassicFight, EndsWonOrLostNeverBothAndRepeatsForASeed) {
  int decided = 0;
  for (int seed : {1, 2}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    nlohmann::json r = fight(seed);
    ASSERT_TRUE(r.is_object()) << "no summary line";
    for (const char* key : {"win", "lose", "enemiesAlive"}) ASSERT_TRUE(r.contains(key)) << key;
    for (const char* key : {"health", "dame", "alive"}) ASSERT_TRUE(r["player"].contains(key)) << key;
    bool win = r["win"], lose = r["lose"];
    EXPECT_FALSE(win && lose) << r.dump();
    // The fight's measures: shares of time, and the moment it was decided.
    const nlohmann::json& m = r["fight"];
    ASSERT_TRUE(m.is_object()) << r.dump();
    for (const char* key : {"airShare", "playerAirShare", "airShareAllPlatforms", "playerAirShareAllPlatforms"}) {
      EXPECT_GE(m[key].get<double>(), 0.0) << key;
      EXPECT_LE(m[key].get<double>(), 1.0) << key;
    }
    // away from every platform is away from every floor and ceiling too
    EXPECT_LE(m["airShareAllPlatforms"].get<double>(), m["airShare"].get<double>());
    EXPECT_EQ(m["wonAfter"].is_number(), win) << m.dump();
    EXPECT_EQ(m["lostAfter"].is_number(), lose) << m.dump();
    if (win) {
      EXPECT_GT(m["wonAfter"].get<double>(), 0.0);
      EXPECT_LE(m["wonAfter"].get<double>(), 60.0);
      EXPECT_EQ(r["enemiesAlive"], 0) << r.dump();
    }
    if (lose) {
      EXPECT_FALSE(r["player"]["alive"].get<bool>());
      EXPECT_GE(r["player"]["dame"].get<int>(), r["player"]["health"].get<int>());
    }
    decided += win || lose;
    if (seed == 1) {
      EXPECT_EQ(fight(seed).dump(), r.dump()) << "the same seed gives the same fight";
    }
  }
  EXPECT_GE(decided, 1) << "a minute is enough to settle the Classic_1 fight";
}

}  // namespace
