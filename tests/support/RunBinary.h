#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tb::test {

// Runs the game binary with `args` and returns what it printed (both streams). Unless the
// arguments name one, the preference file is a scratch file of this test process, never the player's.
inline std::string runBinary(const std::string& args, int& exitCode) {
  std::string prefs = "/tmp/tb-test-prefs-" + std::to_string(getpid()) + ".json";
  std::string cmd = "TUMBLEBRAWL_PREFS=" + prefs + " " + std::string(TB_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace tb::test
