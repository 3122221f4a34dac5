/*
 * Runs the built program with various command lines and checks its exit code and what it prints.
 * Bad values and unknown scenes must end in a short message that says what was expected, and a
 * headless run given no length must last as long as the help text says.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunBinary.h"

namespace {

using tb::test::runBinary;

struct RefusedCase {
  const char* args;
  const char* message;
};

TEST(CommandLine, BadValuesAreRefusedWithAShortMessage) {
  const RefusedCase cases[] = {
      {"--headless --seconds -1", "--seconds: expected a number of seconds from 0 to 86400, got \"-1\""},
      {"--headless --seconds soon", "got \"soon\""},
      {"--screenshot /tmp/tb-never.png --size 9000x9000", "--size: each side must be from 16 to 8192 pixels"},
      {"--headless --size 1280", "--size: expected WIDTHxHEIGHT"},
  };
  for (const RefusedCase& k : cases) {
    // Starting from 0, the value a refusal must not give, means an exit code that was never filled
    // in fails the check.
    int code = 0;
    std::string out = runBinary(k.args, code);
    EXPECT_NE(code, 0) << k.args;
    EXPECT_NE(out.find(k.message), std::string::npos) << k.args << ": " << out;
    EXPECT_LT(out.size(), 200u) << "no screenful of digits: " << out;
  }
}

TEST(CommandLine, AnUnknownSceneIsRefusedWithTheSceneNames) {
  int code = 0;
  std::string out = runBinary("--headless --seconds 0 --scene Unknown", code);
  EXPECT_EQ(code, 1);
  // rfind with position 0 matches only at the very start, so nothing may be printed before the
  // message.
  EXPECT_EQ(out.rfind("--scene: there is no scene \"Unknown\"; the scenes are: ", 0), 0u) << out;
  // The space and comma around each name make it match whole: " Classic_1," is not found inside "
  // Classic_10,".
  for (const char* name : {" Start,", " Classic_1,", " 2 Player,"}) EXPECT_NE(out.find(name), std::string::npos) << name;
  EXPECT_EQ(out.find("Unknown.json"), std::string::npos) << "refused before any load: " << out;
}

TEST(CommandLine, AHeadlessRunWithoutSecondsLastsTheDefaultShownInHelp) {
  int code = -1;
  std::string help = runBinary("--help", code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(help.find("headless run lasts (default 10)"), std::string::npos) << help;
  // The low frame rate keeps the run short in frames: 10 s at 6 a second is 60.
  tb::test::ProgramRun run = tb::test::runProgram("--headless --fps 6 --scene Start --log-level error");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.summary["frames"], 60) << "ten seconds at 6 frames a second";
}

}  // namespace
