#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace tb::test {

// Runs `command` in a shell: what it printed on standard output, and its exit code.
inline std::string capture(const std::string& command, int& exitCode) {
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? pclose(p) : -1;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Shell assignments that give the game a scratch preference file of this test process, never the player's.
inline std::string scratchPrefs() { return "TUMBLEBRAWL_PREFS=/tmp/tb-test-prefs-" + std::to_string(getpid()) + ".json"; }

// Runs the game binary with `args` on the scratch preference file (unless the arguments name
// one) and returns what it printed on both streams.
inline std::string runBinary(const std::string& args, int& exitCode) {
  return capture(scratchPrefs() + " " + TB_BINARY + " " + args + " 2>&1", exitCode);
}

struct ProgramRun {
  int exitCode = -1;
  nlohmann::json summary;  // the last line of standard output; discarded JSON when it is none
  std::string errors;      // standard error
};

// Runs the game binary with `args` after the shell assignments `env`, its errors kept apart.
inline ProgramRun runProgram(const std::string& args, const std::string& env = scratchPrefs()) {
  const std::string errFile = "/tmp/tb-test-stderr-" + std::to_string(getpid()) + ".txt";
  ProgramRun r;
  std::string out = capture(env + " " + TB_BINARY + " " + args + " 2>'" + errFile + "'", r.exitCode);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  r.summary = nlohmann::json::parse(out.substr(out.find_last_of('\n') + 1), nullptr, false);
  std::stringstream errors;
  errors << std::ifstream(errFile, std::ios::binary).rdbuf();
  r.errors = errors.str();
  std::remove(errFile.c_str());
  return r;
}

}  // namespace tb::test
