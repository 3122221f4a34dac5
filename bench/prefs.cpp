// The preference store with 500 keys: a durable flush (write, sync, rename, folder sync)
// and a load of the same file, plus the encoding and decoding alone for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

namespace fs = std::filesystem;
using tb::Preferences;

// 400 ints (level states, mission flags), 50 floats, 50 strings, like a well-played install.
void fill500() {
  // Ten modes of forty levels: i = 83 gives "Mode2Level83" with the value 83 % 5 = 3. The level
  // number is i itself and does not restart per mode, so all 400 keys differ.
  for (int i = 0; i < 400; ++i) Preferences::setInt("Mode" + std::to_string(i / 40) + "Level" + std::to_string(i), i % 5);
  for (int i = 0; i < 50; ++i) Preferences::setFloat("FLOAT_" + std::to_string(i), 0.1f * static_cast<float>(i));
  for (int i = 0; i < 50; ++i) Preferences::setString("STRING_" + std::to_string(i), "Daily slot title " + std::to_string(i));
}

// The lambda runs on the first call only, so the file benchmarks and their repetitions share one
// directory.
const fs::path& benchDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tb-bench-prefs-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string must be writable, and it holds the real
    // path only after this call.
    if (!::mkdtemp(pattern.data())) std::abort();
    tb::Log::setLevel(tb::LogLevel::Warning);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(benchDir(), ec);
    });
    return fs::path(pattern);
  }();
  return dir;
}

void BM_Flush500(benchmark::State& state) {
  const fs::path file = benchDir() / "flush.json";
  Preferences::resetForTests();
  Preferences::open(file);
  fill500();
  int coin = 0;
  for (auto _ : state) {
    // fill500 does not set COIN, so this adds a key to its 500. Its cost is inside the timed loop
    // along with the flush.
    Preferences::setInt("COIN", ++coin);  // a real change, as every writer makes before its flush
    if (!Preferences::flush()) state.SkipWithError("flush failed");
  }
  // Read before the reset below, while the store still holds the keys.
  state.counters["keys"] = static_cast<double>(Preferences::values().size());
  Preferences::resetForTests();
}
BENCHMARK(BM_Flush500)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_Load500(benchmark::State& state) {
  const fs::path file = benchDir() / "load.json";
  Preferences::resetForTests();
  Preferences::open(file);
  fill500();
  Preferences::setInt("COIN", 50);
  // Puts the file on disk before timing starts, since each timed open reads it back.
  Preferences::flush();
  for (auto _ : state) {
    if (!Preferences::open(file)) state.SkipWithError("load failed");
  }
  state.counters["keys"] = static_cast<double>(Preferences::values().size());
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
  Preferences::resetForTests();
}
BENCHMARK(BM_Load500)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_Encode500(benchmark::State& state) {
  Preferences::resetForTests();
  fill500();
  // A copy taken outside the loop, so only encode is timed. No file is opened here, and COIN is
  // not set.
  const Preferences::Values values = Preferences::values();
  for (auto _ : state) benchmark::DoNotOptimize(Preferences::encode(values));
  Preferences::resetForTests();
}
BENCHMARK(BM_Encode500)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_Decode500(benchmark::State& state) {
  Preferences::resetForTests();
  fill500();
  // Encoded once up front, which leaves decode alone in the loop.
  const std::string text = Preferences::encode(Preferences::values());
  // Declared outside the loop, so every iteration decodes into the same two objects.
  Preferences::Values out;
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(Preferences::decode(text, out, error));
  Preferences::resetForTests();
}
BENCHMARK(BM_Decode500)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
