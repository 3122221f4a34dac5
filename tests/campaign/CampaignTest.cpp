/*
 * Checks the shipped campaign content as a whole, using the source tree and the built program
 * named by the TB_SOURCE_DIR and TB_BINARY macros. One test reruns the level generator and
 * compares its files with those in the content folder, one plays the scenes listed in build.json
 * in separate processes, and one walks the menu scene's JSON for the modes and looks up their
 * levels. Files written on the way go to scratch folders, so the source tree is only read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TB_SOURCE_DIR;
const fs::path kContent = kSource / "content";

// A file that cannot be opened reads as an empty string, so callers see a difference or a parse
// failure rather than an exception.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last argument turns parse exceptions off: bad JSON comes back as a discarded value, for
// which is_object() is false.
nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(readText(p), nullptr, false); }

std::vector<std::string> buildScenes() {
  std::vector<std::string> out;
  const nlohmann::json build = readJson(kContent / "build.json");
  for (const auto& s : build["scenes"]) out.push_back(s.get<std::string>());
  return out;
}

// The folder starts empty even when an earlier process with the same id left one behind.
fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("tb-campaign-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Campaign, LevelScenesAreWhatTheirGeneratorWrites) {
  const fs::path out = scratch("levels");
  const std::string cmd = "python3 '" + (kSource / "scripts" / "make-levels.py").string() + "' --out '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), out);
    ++files;
    // The comparison runs one way: a generated file must match its counterpart in content, while
    // content files the generator does not write are left alone.
    EXPECT_EQ(readText(entry.path()), readText(kContent / rel))
        << rel.string() << " differs from what scripts/make-levels.py writes: run it and check in the result";
  }
  EXPECT_GT(files, 48) << "four modes of twelve levels and the build order";
  fs::remove_all(out);
}

// The real program runs each scene for 10 s of frame-clock time, a few at once.
TEST(Campaign, EverySceneInTheBuildLoadsAndRunsTenSecondsWithoutAnError) {
  const std::vector<std::string> scenes = buildScenes();
  ASSERT_FALSE(scenes.empty());
  const fs::path dir = scratch("run");
  auto run = [&dir](const std::string& scene) {
    const fs::path prefs = dir / (scene + ".prefs.json"), err = dir / (scene + ".err");
    // Each scene gets its own preference and error file because several processes run at once. The
    // quotes keep a scene name with a space, such as "2 Player", in one argument.
    const std::string cmd = std::string(TB_BINARY) + " --headless --autopilot --seconds 10 --log-level error --scene '" +
                            scene + "' --prefs '" + prefs.string() + "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    std::string problem;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problem = "exit status " + std::to_string(status);
    const std::string errors = readText(err);
    // Any text on the error stream fails the scene, even with exit status 0.
    if (!errors.empty()) problem += " errors: " + errors.substr(0, 600);
    return problem;
  };
  constexpr size_t kAtOnce = 3;
  for (size_t i = 0; i < scenes.size(); i += kAtOnce) {
    std::vector<std::future<std::string>> batch;
    for (size_t j = i; j < std::min(i + kAtOnce, scenes.size()); ++j)
      batch.push_back(std::async(std::launch::async, run, scenes[j]));
    for (size_t j = 0; j < batch.size(); ++j) EXPECT_EQ(batch[j].get(), "") << scenes[i + j];
  }
  fs::remove_all(dir);
}

TEST(Campaign, EveryModeOfTheCatalogHasItsLevelsInTheBuild) {
  const nlohmann::json start = readJson(kContent / "scenes" / "Start.json");
  ASSERT_TRUE(start.is_object());
  nlohmann::json modes;
  std::vector<const nlohmann::json*> todo{&start};
  // Searches depth first with a stack of pointers into start, which must therefore stay unchanged.
  // The walk ends at the first catalog that is not null, wherever the menu scene nests it.
  while (!todo.empty() && modes.is_null()) {
    const nlohmann::json* n = todo.back();
    todo.pop_back();
    if (n->is_object() && n->value("type", "") == "SelectModeManager" && n->contains("modeINFO")) modes = (*n)["modeINFO"];
    if (n->is_structured())
      for (const auto& child : *n) todo.push_back(&child);
  }
  if (modes.is_null()) GTEST_SKIP() << "the menu scene has no modes catalog yet";
  const std::vector<std::string> list = buildScenes();
  const std::set<std::string> built(list.begin(), list.end());
  ASSERT_GE(modes.size(), 4u);
  for (const auto& mode : modes) {
    const std::string key = mode.value("keyMode", "");
    const int maxLevel = mode.value("maxLevel", 0);
    SCOPED_TRACE(key);
    EXPECT_GE(maxLevel, 12);
    for (int n = 1; n <= maxLevel; ++n) {
      // A mode with key "Classic" and maxLevel 12 needs Classic_1 to Classic_12, each both listed
      // in the build and present as a scene file.
      const std::string scene = key + "_" + std::to_string(n);
      EXPECT_TRUE(built.count(scene)) << scene << " is not in content/build.json";
      EXPECT_TRUE(fs::exists(kContent / "scenes" / (scene + ".json"))) << scene;
    }
  }
}

}  // namespace
