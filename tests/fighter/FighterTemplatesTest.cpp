/*
 * Runs the generator script into a temporary directory and compares each file it writes, byte for
 * byte, with the template of the same name kept in the source tree.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>


namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing template shows up as a
// difference.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The generator is the source of the fighter templates: what it writes is what content/ holds.
TEST(FighterTemplates, RegeneratingThemChangesNothing) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char tmpl[] = "/tmp/tb-fighters-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path out = tmpl;
  const fs::path src = TB_SOURCE_DIR;
  const std::string cmd = "python3 '" + (src / "scripts" / "make-fighters.py").string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int files = 0;
  for (auto& e : fs::directory_iterator(out / "fighters")) {
    ++files;
    const fs::path kept = src / "content" / "resources" / "fighters" / e.path().filename();
    EXPECT_TRUE(slurp(e.path()) == slurp(kept))
        << kept.string() << " differs from what scripts/make-fighters.py writes: change the generator, then run it";
  }
  // The loop covers just what was generated, so without this count an empty output directory would
  // pass.
  EXPECT_GE(files, 4);
  fs::remove_all(out);
}

}  // namespace
