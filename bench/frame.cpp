// The headless Classic_1 fight (player, enemies, roster, effect pools, camera, autopilot),
// one frame at a time, with the game's own Box2D step timed inside the same frames, so
// frame ÷ step says what the runtime adds around the physics. The frame clock runs at
// 50 fps: every frame holds exactly one physics step of 0.02 s. A counting allocator
// reports heap allocations per steady frame; the run fails when any fight allocates.
// Run: build/bench/bench_frame (TB_ALLOC_TRACE=N prints where the first N allocations are).
// Profile the steady frames of one case, the same 1000 frames each time:
//   TB_BENCH_FRAMES=1000 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*steadyFrame*' build/bench/bench_frame --benchmark_filter=BM_Frame/3_enemies/
#include <algorithm>
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "game/fighter/Autopilot.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
long gTraceLeft = 0;

void* counted(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTraceLeft > 0) {
      --gTraceLeft;
      gCounting = false;
      void* frames[24];
      int depth = backtrace(frames, 24);
      std::fprintf(stderr, "-- allocation of %zu bytes in a steady frame:\n", n);
      backtrace_symbols_fd(frames, depth, 2);
      gCounting = true;
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(gCounting ? 1 : 0, std::memory_order_relaxed);
  if (void* p = std::aligned_alloc(static_cast<size_t>(a), (n + static_cast<size_t>(a) - 1) & ~(static_cast<size_t>(a) - 1)))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 1.0 / 50;
constexpr int kWarmUpFrames = 350;  // past the 4 s countdown, and the fighters close in before timing starts
constexpr int kBlock = 250;         // frames timed before the scene is rebuilt

struct Case {
  const char* name;
  const char* scene;
  int enemies;
  int pooled;  // inactive fighters waiting in a pool
};
const Case kCases[] = {
    {"3_enemies", "Classic_1", 3, 0},
    {"10_enemies", "Classic_1x10", 10, 0},
    {"10_enemies_40_pooled", "Classic_1x10Pool", 10, 40},
    {"20_enemies", "Classic_1x20", 20, 0},
    {"40_enemies", "Classic_1x40", 40, 0},
};

// A copy of Classic_1 with `enemies` fighters (the scene's three kinds in turn; the ten
// enemy layers reused past ten, so fighters sharing a layer pass through each other) and
// `pooled` inactive ones under a "Pool" root.
json levelWith(const json& level, int enemies, int pooled) {
  json scene = level;
  auto& objects = scene["objects"];
  std::vector<json> kinds;
  size_t insertAt = 0;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].value("tag", "") == "Enemy" || objects[i].value("template", "").rfind("fighters/Enemy", 0) == 0) {
      kinds.push_back(objects[i]);
      insertAt = i + 1;
    }
  auto fighter = [&](int n) {
    json e = kinds[static_cast<size_t>(n - 1) % kinds.size()];
    const std::string layer = "Enemy" + std::to_string((n - 1) % 10 + 1);
    e["name"] = "Enemy " + std::to_string(n);
    e["layer"] = layer;
    e["components"] = json::array({{{"type", "SetupScript"}, {"fix_nameOfLayer", layer}}});
    return e;
  };
  for (int n = static_cast<int>(kinds.size()) + 1; n <= enemies; ++n) {
    json e = fighter(n);
    const int slot = n - 4;
    const float rows[] = {12, -12, 4, -4};
    e["position"] = {-36.0f + 8.0f * static_cast<float>(slot % 10), rows[(slot / 10) % 4]};
    objects.insert(objects.begin() + static_cast<long>(insertAt++), e);
  }
  if (pooled > 0) {
    json pool = {{"name", "Pool"}, {"children", json::array()}};
    for (int n = 1; n <= pooled; ++n) {
      json e = fighter(n);
      e["name"] = "Pooled " + std::to_string(n);
      e["active"] = false;
      e["position"] = {-40.0f + 2.0f * static_cast<float>(n), 0.0f};
      pool["children"].push_back(e);
    }
    objects.push_back(pool);
  }
  return scene;
}

// This run's own files in the temporary folder, so runs side by side don't share them.
fs::path scratch(const char* name) {
  return fs::temp_directory_path() / ("tb-bench-frame-" + std::to_string(getpid()) + "-" + name);
}

// A copy of the repository's content (the loader refuses links that lead outside its
// folder) with the bench's scenes added.
fs::path makeContent() {
  const fs::path src = fs::path(TB_SOURCE_DIR) / "content";
  const fs::path dir = scratch("content");
  fs::copy(src, dir, fs::copy_options::recursive);
  std::ifstream in(src / "scenes" / "Classic_1.json");
  const json level = json::parse(in);
  for (const Case& c : kCases)
    if (std::string(c.scene) != "Classic_1")
      std::ofstream(dir / "scenes" / (std::string(c.scene) + ".json")) << levelWith(level, c.enemies, c.pooled).dump(1);
  return dir;
}

const fs::path& contentDir() {
  static const fs::path dir = makeContent();
  return dir;
}

// Where a played window's mixer would be: it keeps nothing about the sounds, as the mixer
// does not. (Headless runs and tests hear through the silent backend, which remembers every
// sound with its names by design, so each one allocates.)
struct DeviceStandIn : tb::AudioBackend {
  void startVoice(tb::VoiceId, const tb::AudioClip&, bool, float, bool) override {}
  void stopVoice(tb::VoiceId) override {}
  void releaseVoice(tb::VoiceId) override {}
  void setVoiceGain(tb::VoiceId, float) override {}
  void setVoicePaused(tb::VoiceId, bool) override {}
};

// The game as a played window runs it (app/main.cpp addSystems), without drawing: the
// autopilot stands in for the player's hands. The fight meter of headless runs is left out.
struct Game {
  std::unique_ptr<tb::ContentLoader> content;
  std::unique_ptr<tb::Runtime> runtime;
  tb::PhysicsSystem* physics = nullptr;

  explicit Game(const char* scene) {
    tb::Time::resetForTests();
    tb::ProcessRecords::resetAll();
    tb::Random::seed(7);
    content = std::make_unique<tb::ContentLoader>(contentDir());
    std::vector<tb::ContentError> errors;
    content->init(errors);
    runtime = std::make_unique<tb::Runtime>();
    runtime->setContent(content.get());
    runtime->addSystem(std::make_unique<tb::InputSystem>(*runtime));
    runtime->addSystem(std::make_unique<tb::ReplayPlayer>(*runtime, tb::ReplayPlayer::Pace::Fast));
    runtime->addSystem(std::make_unique<Autopilot>(*runtime));
    physics = runtime->addSystem(std::make_unique<tb::PhysicsSystem>(*runtime));
    tb::EventSystem::install(*runtime);
    tb::AudioSystem::install(*runtime, std::make_unique<DeviceStandIn>());
    runtime->addSystem(std::make_unique<tb::ReplayRecorder>(*runtime, "", false));
    if (!runtime->loadSceneNow(scene)) std::abort();
    for (int i = 0; i < kWarmUpFrames; ++i) runtime->frame(kFrame);
  }
};

size_t liveComponents(const tb::SceneObject& o) {
  if (!o.activeInHierarchy()) return 0;
  size_t n = 0;
  for (auto& c : o.components()) n += c->isActiveAndEnabled() ? 1 : 0;
  for (tb::Transform* t : o.transform().children()) n += liveComponents(t->object());
  return n;
}

void detachPreferences() {
  // Kill rewards flush the store; a file in the temporary folder keeps that realistic.
  static bool done = false;
  if (done) return;
  done = true;
  tb::Preferences::resetForTests();
  tb::Preferences::open(scratch("prefs.json"));
  tb::Log::setLevel(tb::LogLevel::Warning);
  if (const char* trace = std::getenv("TB_ALLOC_TRACE")) gTraceLeft = std::atol(trace);
}

// The timed frames only, by name, for `valgrind --tool=callgrind --toggle-collect='*steadyFrame*'`.
[[gnu::noinline]] void steadyFrame(tb::Runtime& runtime) { runtime.frame(kFrame); }

void BM_Frame(benchmark::State& state, const Case* c) {
  detachPreferences();
  auto game = std::make_unique<Game>(c->scene);
  game->physics->setStepTiming(true);
  int inBlock = 0;
  double frameSeconds = 0, stepSeconds = 0;
  long frames = 0, allocations = 0;
  for (auto _ : state) {
    if (inBlock == kBlock) {
      stepSeconds += game->physics->steppedSeconds();
      game.reset();
      game = std::make_unique<Game>(c->scene);
      game->physics->setStepTiming(true);
      inBlock = 0;
    }
    const long before = gAllocations.load();
    gCounting = true;
    const auto begin = std::chrono::steady_clock::now();
    steadyFrame(*game->runtime);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    gCounting = false;
    allocations += gAllocations.load() - before;
    state.SetIterationTime(took);
    frameSeconds += took;
    ++frames;
    ++inBlock;
  }
  stepSeconds += game->physics->steppedSeconds();
  size_t liveNow = 0;
  for (tb::SceneObject* r : game->runtime->roots()) liveNow += liveComponents(*r);
  const double frameUs = frameSeconds / static_cast<double>(frames) * 1e6;
  const double stepUs = stepSeconds / static_cast<double>(frames) * 1e6;
  state.counters["step_us"] = stepUs;
  state.counters["ratio"] = stepUs > 0 ? frameUs / stepUs : 0;
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["live"] = static_cast<double>(liveNow);
  state.counters["ns_per_live"] = liveNow ? (frameUs - stepUs) * 1e3 / static_cast<double>(liveNow) : 0;
}

// The scaling table and the targets, from the medians of the repetitions.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      Row& row = rows_[r.run_name.function_name];
      // Allocations from the worst repetition: a median would hide a pool that grows now and then.
      if (r.run_type == Run::RT_Iteration)
        if (auto it = r.counters.find("allocs"); it != r.counters.end())
          row.worstAllocs = std::max(row.worstAllocs, it->second.value);
      if ((r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") || r.repetitions == 1) {
        row.frameUs = r.GetAdjustedRealTime();
        for (auto& [name, counter] : r.counters) row.counters[name] = counter.value;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n| case | frame µs | step µs | frame ÷ step | runtime µs per fighter | allocations per frame (worst run) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Case& c : kCases) {
      const Row* row = find(c);
      if (!row) continue;
      const double step = row->counters.at("step_us");
      std::printf("| %s | %.1f | %.1f | %.3f | %.2f | %.4f |\n", c.name, row->frameUs, step, row->counters.at("ratio"),
                  (row->frameUs - step) / (c.enemies + 1), row->worstAllocs);
    }
    std::printf("\n");
    if (const Row* r = findName("3_enemies")) target("3 enemies: frame ÷ step", r->counters.at("ratio"), 1.10);
    if (const Row* r = findName("10_enemies")) target("10 enemies: frame ÷ step", r->counters.at("ratio"), 1.08);
    // As overhead over each case's own step: the step itself varies by several per cent between runs.
    if (const Row *pooled = findName("10_enemies_40_pooled"), *alone = findName("10_enemies"); pooled && alone)
      target("10 enemies + 40 pooled ÷ 10 enemies alone", pooled->counters.at("ratio") / alone->counters.at("ratio"), 1.02);
    if (const Row* r = findName("3_enemies")) target("3 enemies: ns per live component", r->counters.at("ns_per_live"), 30);
    if (const Row* r = findName("10_enemies_40_pooled"))
      target("10 + 40 pooled: ns per live component", r->counters.at("ns_per_live"), 30);
    for (const Case& c : kCases)
      if (const Row* r = find(c); r && r->worstAllocs > 0) {
        std::printf("FAIL: %s allocates %.4f times per steady frame (must be 0)\n", c.name, r->worstAllocs);
        failed = true;
      }
  }
  bool failed = false;

 private:
  struct Row {
    double frameUs = 0;
    double worstAllocs = 0;
    std::map<std::string, double> counters;
  };
  const Row* find(const Case& c) const { return findName(c.name); }
  const Row* findName(const std::string& name) const {
    auto it = rows_.find("BM_Frame/" + name);
    return it == rows_.end() ? nullptr : &it->second;
  }
  static void target(const char* what, double value, double limit) {
    std::printf("%-48s %8.3f  target <= %.2f  %s\n", what, value, limit, value <= limit ? "met" : "NOT MET");
  }
  std::map<std::string, Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
  // TB_BENCH_FRAMES=N: one run of exactly N frames per case, the same frames every time (for profiles).
  const long fixedFrames = std::getenv("TB_BENCH_FRAMES") ? std::atol(std::getenv("TB_BENCH_FRAMES")) : 0;
  for (const Case& c : kCases) {
    auto* b = benchmark::RegisterBenchmark((std::string("BM_Frame/") + c.name).c_str(), BM_Frame, &c)
                  ->Unit(benchmark::kMicrosecond)
                  ->UseManualTime()
                  ->ReportAggregatesOnly(true);
    if (fixedFrames > 0) b->Iterations(fixedFrames)->Repetitions(1);
    else b->MinTime(1.0)->Repetitions(5);
  }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  tb::Preferences::resetForTests();
  for (const char* name : {"content", "prefs.json"}) fs::remove_all(scratch(name));
  return reporter.failed ? 1 : 0;
}
