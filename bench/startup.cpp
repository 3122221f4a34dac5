// Start-up: a headless run of one frame of the first scene, from exec to exit, against a
// program that only starts and stops SDL (bench/sdl-init). Runs alternate, so a busy machine
// slows both alike, and all run on the core the bench started on, so neither gets a faster
// core by chance; each figure is the median of 21 runs.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 21;
constexpr double kTarget = 1.5;

// Milliseconds from spawn to exit, or a negative number when the program failed.
double runOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool ok = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                  waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&quiet);
  return ok ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  if (const int cpu = sched_getcpu(); cpu >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);  // spawned runs inherit it
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string prefs =
      (std::filesystem::temp_directory_path() / ("tb-bench-startup-" + std::to_string(getpid()) + ".json")).string();
  const std::vector<std::string> game = {TB_BINARY, "--headless", "--seconds", "0.02", "--fps", "50", "--prefs", prefs};
  const std::vector<std::string> bare = {TB_SDL_INIT_BINARY};
  std::vector<double> gameMs, bareMs;
  bool failed = runOnce(game) < 0 || runOnce(bare) < 0;  // the first runs fill the file cache
  for (int i = 0; i < kRuns && !failed; ++i) {
    gameMs.push_back(runOnce(game));
    bareMs.push_back(runOnce(bare));
    failed = gameMs.back() < 0 || bareMs.back() < 0;
  }
  std::error_code ec;
  std::filesystem::remove(prefs, ec);
  if (failed) {
    std::fprintf(stderr, "startup: a run failed: %s or %s\n", TB_BINARY, TB_SDL_INIT_BINARY);
    return 1;
  }
  const double g = median(gameMs), b = median(bareMs), ratio = g / b;
  std::printf("%-42s %9s\n", "start-up (median of 21 runs)", "ms");
  std::printf("%-42s %9.2f\n", "headless run of one frame", g);
  std::printf("%-42s %9.2f\n", "bare SDL init (video, events, timer)", b);
  std::printf("%-42s %9.2f   target <= %.2f: %s\n", "ratio", ratio, kTarget, ratio <= kTarget ? "met" : "NOT met");
  return 0;
}
