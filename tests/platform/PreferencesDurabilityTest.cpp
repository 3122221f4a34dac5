/*
 * Puts the preferences store through crashes and failing writes and checks that the file on disk
 * stays whole. The hostile part runs in a forked child, because a kill, a dropped user id or a
 * file-size limit must not touch the test process itself. The parent prepares the folder, waits
 * for the child and then judges the files that remain. Child checks report through distinct exit
 * codes, since a gtest failure recorded in the child would not reach the parent.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "tests/platform/PrefsFolder.h"

namespace tb::test {
namespace {

using P = Preferences;
namespace fs = std::filesystem;

// Runs `body` in a child process and returns its exit code (or -signal).
int inChild(const std::function<int()>& body) {
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  // _exit skips the exit handlers and static destructors inherited from the test program, which
  // belong to the parent.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A body that returns 11 gives 11, and one ended by SIGKILL gives -9, so the two never mix.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Root ignores folder permissions, so a child that must meet them runs as nobody.
bool becomeUnprivileged() {
  if (::geteuid() != 0) return true;
  // The group goes first: once the user id is dropped, the process no longer has the right to
  // change its group.
  return ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
}

// Together with N, F and S this makes 63 keys, the exact size that stateOf expects.
constexpr int kFillerKeys = 60;

// One consistent state of the crash test: every key is derived from the counter k.
void writeState(int k) {
  // For k = 7 the state is N = 7, F = 3.5, S = "state 7" and K0 to K59 = 7 to 66, so a single key
  // from another state gives itself away.
  P::setInt("N", k);
  P::setFloat("F", static_cast<float>(k) * 0.5f);
  P::setString("S", "state " + std::to_string(k));
  for (int j = 0; j < kFillerKeys; ++j) P::setInt("K" + std::to_string(j), k + j);
}

// The counter of a state read from disk, or -1 (with a test failure) when it is not one state.
int stateOf(const P::Values& v) {
  auto n = v.find("N");
  if (n == v.end() || !std::holds_alternative<int32_t>(n->second)) {
    ADD_FAILURE() << "no counter";
    return -1;
  }
  const int k = std::get<int32_t>(n->second);
  // The size is compared too, so a surplus key also counts as a mixed state.
  bool ok = v.size() == 3u + kFillerKeys && v.at("F") == P::Value(static_cast<float>(k) * 0.5f) &&
            v.at("S") == P::Value(std::string("state ") + std::to_string(k));
  for (int j = 0; ok && j < kFillerKeys; ++j) ok = v.at("K" + std::to_string(j)) == P::Value(k + j);
  EXPECT_TRUE(ok) << "a mixed state around counter " << k;
  return ok ? k : -1;
}

class PreferencesDurability : public PrefsFolder {};

TEST_F(PreferencesDurability, KilledWhileFlushingLeavesTheOldOrTheNewState) {
  // A fixed seed repeats the same series of delays on every run, though not the exact point each
  // kill hits.
  std::mt19937 rng(20240611);
  // The first round finds no file, reads N as 0 and starts at 1, so even its first state is above
  // this.
  int last = 0;
  const fs::path bak = dir / "prefs.json.bak";
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      Log::setLevel(LogLevel::Off);
      ::close(ready[0]);
      P::open(file);
      // Continues from the state the previous kill left behind. The loop has no exit: only the
      // parent's signal ends the child, which therefore never runs on into the test code below.
      for (int k = P::getInt("N") + 1;; ++k) {
        writeState(k);
        P::flush();
        if (ready[1] >= 0) {
          // After one completed flush the parent picks its moment among the following ones.
          [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
          ::close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    ::close(ready[1]);
    char byte;
    // Blocks until the child has completed a flush. The parent has closed its own write end, so a
    // child that dies early gives end of file, and a failure here instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Waits 0 to 7999 microseconds, which spreads the kills over different stages of a flush.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Ended by the signal, not by an exit of its own.
    ASSERT_TRUE(WIFSIGNALED(status));
    const int k = stateOf(onDisk(file));
    // At least one flush completed in this round, so the counter must have grown; an equal one
    // would mean a finished save was lost.
    ASSERT_GT(k, last);
    last = k;
    if (fs::exists(bak)) {
      EXPECT_LE(stateOf(onDisk(bak)), k);  // equal when killed between keeping the copy and the rename
    }
  }
  // No round's open found a file that it had to treat as damaged.
  EXPECT_TRUE(filesWith(".damaged-").empty());
}

TEST_F(PreferencesDurability, FlushIntoAReadOnlyFolderLogsAndKeepsTheValues) {
  const fs::path ro = dir / "ro";
  const fs::path p = ro / "prefs.json";
  fs::create_directory(ro);
  ASSERT_TRUE(P::open(p));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  // The child inherits this process's memory, so the store is reset first and the child has to
  // read the file itself.
  P::resetForTests();
  // Files inside stay readable, but none can be created, renamed or removed.
  fs::permissions(ro, fs::perms(0555));

  int rc = inChild([&] {
    if (!becomeUnprivileged()) return 90;
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    if (!P::open(p) || P::getInt("COIN") != 1) return 10;
    P::setInt("COIN", 2);
    if (P::flush()) return 11;
    // A failed flush loses nothing: the new value stays in memory and stays pending for a later
    // attempt.
    if (P::getInt("COIN") != 2 || !P::hasPendingWrites()) return 12;
    if (P::flush()) return 13;
    if (errors.size() != 1) return 14;  // one line per failure, not one per attempt
    if (errors[0].find("could not save \"" + p.string() + "\"") == std::string::npos) return 15;
    if (errors[0].find("Permission denied") == std::string::npos) return 16;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(std::get<int32_t>(onDisk(p).at("COIN")), 1);
  std::vector<fs::path> left;
  // A failed save leaves no temporary file behind either.
  for (auto& e : fs::directory_iterator(ro)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"prefs.json"});
}

TEST_F(PreferencesDurability, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
  const fs::path ro = dir / "ro";
  const fs::path p = ro / "prefs.json";
  fs::create_directory(ro);
  writeText(p, "{ \"format\": 1, \"int\": { \"COIN\": 5 ");
  fs::permissions(ro, fs::perms(0555));

  int rc = inChild([&] {
    if (!becomeUnprivileged()) return 90;
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // Moving the file aside is a rename, which the read-only folder forbids.
    if (P::open(p)) return 10;
    if (errors.empty() || errors[0].find("could not be moved aside") == std::string::npos) return 11;
    P::setInt("COIN", 50);
    // The damaged bytes are still in place, so saving is refused and the value lives only in
    // memory.
    if (P::flush()) return 12;
    if (P::getInt("COIN") != 50) return 13;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(readText(p), "{ \"format\": 1, \"int\": { \"COIN\": 5 ");
}

TEST_F(PreferencesDurability, FlushOnAFullDiskLogsAndKeepsTheOldFile) {
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  P::resetForTests();
  const std::string before = readText(file);

  int rc = inChild([&] {
    // A file-size limit makes the write fail the way a full disk does.
    ::signal(SIGXFSZ, SIG_IGN);
    // The 10000 characters below cannot fit into 4096 bytes. With SIGXFSZ ignored the write
    // returns an error instead of killing the child, and the limit ends with the child.
    rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    if (!P::open(file)) return 10;
    P::setString("BIG", std::string(10000, 'x'));
    if (P::flush()) return 11;
    if (P::getString("BIG").size() != 10000 || P::getInt("COIN") != 1) return 12;
    if (errors.size() != 1 || errors[0].find("File too large") == std::string::npos) return 13;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  // The old file is intact because the new contents never took its place.
  EXPECT_EQ(readText(file), before);
  EXPECT_TRUE(filesWith(".tmp").empty());
}

}  // namespace
}  // namespace tb::test
