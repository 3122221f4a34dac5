// One headless frame of the weapons arena with eight hands holding firearms that fire on
// their rhythm (up to the pool's 40 bullets in flight), against a raw Box2D step of a copy of
// the same bodies and joints, as long as the game's own step. The frame clock runs at 50 fps,
// one physics step a frame (0.02 s, shorter in slow motion). Run: build/bench/bench_weapons.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/WorldCopy.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/Autopilot.h"
#include "game/fighter/HealthScript.h"
#include "game/match/GUIManager.h"
#include "game/weapons/BulletPistol.h"
#include "game/weapons/PickUpWeapon.h"
#include "game/weapons/PistolWeaponScript.h"
#include "game/weapons/StickWeaponScript.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 50;
constexpr int kWarmUpFrames = 150;  // the guns fire and the pool fills before timing starts
constexpr int kBlock = 250;         // frames (or steps) timed before the scene is rebuilt
constexpr int kGuns = 8;
constexpr int kCountdownFrames = 400;  // the match opens frozen and counts down in real time

// The weapons arena as a headless run builds it, past its countdown, with a pistol or a
// machine pistol put in each of eight hands.
struct Game {
  std::unique_ptr<tb::ContentLoader> content;
  std::unique_ptr<tb::Runtime> runtime;
  tb::PhysicsSystem* physics = nullptr;

  Game() {
    tb::Time::resetForTests();
    tb::ProcessRecords::resetAll();
    tb::Random::seed(7);
    content = std::make_unique<tb::ContentLoader>(fs::path(TB_SOURCE_DIR) / "content");
    std::vector<tb::ContentError> errors;
    content->init(errors);
    runtime = std::make_unique<tb::Runtime>();
    runtime->setContent(content.get());
    runtime->addSystem(std::make_unique<Autopilot>(*runtime));
    physics = runtime->addSystem(std::make_unique<tb::PhysicsSystem>(*runtime));
    if (!runtime->loadSceneNow("WeaponsArena")) std::abort();
    for (int i = 0; i < kCountdownFrames && GUIManager::Instance && GUIManager::Instance->matchState() != "fighting"; ++i)
      runtime->frame(kFrame);
    // Nobody falls during the timed blocks, so every gun stays in its hand.
    for (HealthScript* health : runtime->findAllOfType<HealthScript>()) health->health = 1000000;
    int given = 0;
    for (PickUpWeapon* hand : runtime->findAllOfType<PickUpWeapon>()) {
      if (given == kGuns || hand->picked) continue;
      tb::SceneObject* gun = runtime->instantiate(given % 2 ? "weapons/MachinePistol" : "weapons/Pistol",
                                                  hand->transform().position());
      tb::Collision touch;
      touch.collider = gun->getComponent<tb::Collider>();
      touch.contactCount = 1;
      hand->onCollisionEnter(touch);
      ++given;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) runtime->frame(kFrame);
  }

  int gunsHeld() const {
    int n = 0;
    for (PistolWeaponScript* gun : runtime->findAllOfType<PistolWeaponScript>()) n += gun->Stick && gun->Stick->used;
    return n;
  }
  int bulletsInFlight() const {
    int n = 0;
    for (BulletPistol* b : runtime->findAllOfType<BulletPistol>()) n += b->shooted;
    return n;
  }
};

void quietPreferences() {
  static bool done = false;
  if (done) return;
  done = true;
  tb::Preferences::resetForTests();
  tb::Preferences::open(fs::temp_directory_path() / "tb-bench-weapons-prefs.json");
  tb::Log::setLevel(tb::LogLevel::Warning);
}

void BM_Frame(benchmark::State& state) {
  quietPreferences();
  auto game = std::make_unique<Game>();
  int inBlock = 0;
  double bullets = 0, guns = 0, samples = 0;
  for (auto _ : state) {
    if (inBlock % 25 == 0) {
      state.PauseTiming();
      bullets += game->bulletsInFlight();
      guns += game->gunsHeld();
      ++samples;
      if (inBlock == kBlock) {
        game.reset();
        game = std::make_unique<Game>();
        inBlock = 0;
      }
      state.ResumeTiming();
    }
    game->runtime->frame(kFrame);
    ++inBlock;
  }
  state.counters["bullets"] = bullets / samples;
  state.counters["guns"] = guns / samples;
  state.counters["bodies"] = game->physics->world().GetBodyCount();
}

void BM_RawBox2DStep(benchmark::State& state) {
  quietPreferences();
  auto game = std::make_unique<Game>();
  auto copy = std::make_unique<benchharness::WorldCopy>(game->physics->world());
  int inBlock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (inBlock == kBlock) {
      copy.reset();
      game.reset();
      game = std::make_unique<Game>();
      copy = std::make_unique<benchharness::WorldCopy>(game->physics->world());
      inBlock = 0;
    }
    game->runtime->frame(kFrame);
    copy->sync();
    // The step the game just took: slow motion shortens it.
    const float step = game->physics->lastStep();
    state.ResumeTiming();
    copy->world().Step(step, 8, 3);
    ++inBlock;
  }
  state.counters["bodies"] = copy->world().GetBodyCount();
}

BENCHMARK(BM_RawBox2DStep)->Name("BM_RawBox2DStep/eight_guns")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame)->Name("BM_Frame/eight_guns")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the frame / step ratio (medians of the repetitions) after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        (r.run_name.function_name.rfind("BM_Frame", 0) == 0 ? frame_ : step_) = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (frame_ > 0 && step_ > 0) std::printf("ratio frame / raw Box2D step, eight guns: %.2f\n", frame_ / step_);
  }

 private:
  double frame_ = 0, step_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
