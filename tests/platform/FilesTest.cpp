/*
 * Checks that a file is read unchanged or refused with a reason, and that the content and font
 * folders are found from a build inside the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace {

TEST(Files, ReadsAWholeFileByteForByteAndSaysWhyItCannot) {
  const fs::path file = fs::temp_directory_path() / ("tb-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin");
  // The explicit length keeps the zero byte, where a plain literal would end after "a". The "\r\n"
  // would show any newline translation.
  std::string bytes("a\0b\r\n", 5);
  bytes += std::string(10000, 'x');
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // read.
  std::ofstream(file, std::ios::binary) << bytes;
  std::string out, error;
  ASSERT_TRUE(tb::Files::read(file.string(), out, error)) << error;
  EXPECT_EQ(out, bytes);
  fs::remove(file);
  EXPECT_FALSE(tb::Files::read(file.string(), out, error));
  EXPECT_FALSE(error.empty());
}

TEST(Files, ContentIsTheGivenFolderElseTheSourceTreeTheProgramWasBuiltIn) {
  EXPECT_EQ(tb::Files::contentFolder("/somewhere/content"), fs::path("/somewhere/content"));
  // The tests run from a build folder inside the source tree.
  EXPECT_EQ(fs::canonical(tb::Files::contentFolder("")), fs::canonical(fs::path(TB_SOURCE_DIR) / "content"));
  EXPECT_TRUE(fs::exists(tb::Files::baseFolder() + "fonts/DejaVuSans.ttf")) << "the build puts the fonts beside the program";
  EXPECT_TRUE(fs::exists(tb::Files::baseFolder() + "fonts/LICENSE"));
}

}  // namespace
