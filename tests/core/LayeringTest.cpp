/*
 * Scans the project's own source text for lines that break its structure. The first test goes
 * through the rule table, lists the .h and .cpp files under each rule's folder and collects the
 * include lines holding the forbidden text. The second looks for machine-specific paths in the
 * lines of engine, game and app. Both read the tree below TB_SOURCE_DIR at run time, so the
 * sources must be present when they run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
  const char* folder;     // files under this folder of the source tree
  const char* except;     // and not under this one ("" for none)
  // A plain substring, so one entry such as the SDL one covers every header whose name starts that
  // way.
  const char* forbidden;  // may not contain this in an include line
  const char* why;
};

// The layering rules of the architecture notes, read from the include lines of every source file.
constexpr Rule kRules[] = {
    {"engine", "", "\"game/", "the engine never includes the game"},
    {"game", "", "<SDL", "the game reaches SDL2 only through the engine"},
    {"game", "", "<box2d", "the game reaches Box2D only through the engine"},
    {"engine", "engine/platform", "<unistd.h>", "only engine/platform talks to the operating system"},
    {"engine", "engine/platform", "<sys/", "only engine/platform talks to the operating system"},
    {"engine", "engine/platform", "<fcntl.h>", "only engine/platform talks to the operating system"},
    {"engine", "engine/platform", "<windows.h>", "only engine/platform talks to the operating system"},
    {"engine", "engine/platform", "<android/", "only engine/platform talks to the operating system"},
    {"game", "", "<unistd.h>", "only engine/platform talks to the operating system"},
    {"game", "", "<sys/", "only engine/platform talks to the operating system"},
    {"app", "", "<unistd.h>", "only engine/platform talks to the operating system"},
};

std::vector<fs::path> sources(const fs::path& dir) {
  std::vector<fs::path> out;
  // Throws if dir does not exist, which fails the calling test.
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
      out.push_back(e.path());
  return out;
}

TEST(Layering, IncludeLinesFollowTheLayers) {
  const fs::path root = TB_SOURCE_DIR;
  std::vector<std::string> broken;
  for (const Rule& r : kRules)
    for (const fs::path& file : sources(root / r.folder)) {
      const std::string rel = file.lexically_relative(root).generic_string();
      // rfind from 0 matches only at the start, making this a prefix test. An empty prefix matches
      // every path, so without the *r.except check a rule with no exception would skip all its
      // files.
      if (*r.except && rel.rfind(r.except, 0) == 0) continue;
      std::ifstream in(file);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (line.rfind("#include", 0) == 0 && line.find(r.forbidden) != std::string::npos)
          broken.push_back(rel + ":" + std::to_string(n) + ": " + line + " (" + r.why + ")");
    }
  for (const std::string& b : broken) ADD_FAILURE() << b;
  // An empty tree breaks no rule, so without this count a wrong root could pass.
  EXPECT_GT(sources(root / "engine").size(), 50u) << "the rules were checked against the real tree";
}

TEST(Layering, NoFolderOfTheBuildMachineIsWrittenIntoTheProgram) {
  const fs::path root = TB_SOURCE_DIR;
  for (const char* folder : {"engine", "game", "app"})
    for (const fs::path& file : sources(root / folder)) {
      std::ifstream in(file);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        for (const char* path : {"/usr/share", "/usr/local", "/home/"})
          EXPECT_EQ(line.find(path), std::string::npos)
              << file.lexically_relative(root).generic_string() << ":" << n << ": " << line;
    }
}

}  // namespace
