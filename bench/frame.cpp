// One headless frame of the Classic_1 fight (player, enemies, roster, effect pools, camera,
// autopilot) against a raw Box2D step of a copy of the same bodies and joints in the same
// state, filtered by the game's own layer matrix, with the scene's three enemies and with ten. The frame clock runs at 50 fps, so every frame holds
// exactly one physics step of 0.02 s, like the baseline. Run: build/bench/bench_frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/Autopilot.h"
#include "game/match/EnemiesManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 1.0 / 50;
constexpr int kWarmUpFrames = 350;  // past the 4 s countdown, and the fighters close in before timing starts
constexpr int kBlock = 250;         // frames (or steps) timed before the scene is rebuilt

// A content folder that shares the repository's templates and adds "Classic_1x10": the
// Classic_1 with seven more enemies on the layers Enemy4..Enemy10.
fs::path makeContent() {
  const fs::path src = fs::path(TB_SOURCE_DIR) / "content";
  const fs::path dir = fs::temp_directory_path() / "tb-bench-frame-content";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  for (const char* f : {"resources", "layers.json", "build.json"}) fs::create_symlink(src / f, dir / f);
  for (auto& e : fs::directory_iterator(src / "scenes")) fs::copy_file(e.path(), dir / "scenes" / e.path().filename());
  std::ifstream in(src / "scenes" / "Classic_1.json");
  json scene = json::parse(in);
  json enemy;
  auto& objects = scene["objects"];
  size_t insertAt = 0;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].value("template", "") == "fighters/Enemy") {
      enemy = objects[i];
      insertAt = i + 1;
    }
  for (int n = 4; n <= 10; ++n) {
    json e = enemy;
    const std::string layer = "Enemy" + std::to_string(n);
    e["name"] = "Enemy " + std::to_string(n);
    e["layer"] = layer;
    e["components"] = json::array({{{"type", "SetupScript"}, {"fix_nameOfLayer", layer}}});
    const float x = -36.0f + 9.0f * static_cast<float>(n - 4);
    e["position"] = {x, (n % 2) ? 12.0f : -12.0f};
    objects.insert(objects.begin() + static_cast<long>(insertAt++), e);
  }
  std::ofstream(dir / "scenes" / "Classic_1x10.json") << scene.dump(1);
  return dir;
}

const fs::path& contentDir() {
  static const fs::path dir = makeContent();
  return dir;
}

// The game as a headless run builds it: autopilot, physics, the scene.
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
    runtime->addSystem(std::make_unique<Autopilot>(*runtime));
    physics = runtime->addSystem(std::make_unique<tb::PhysicsSystem>(*runtime));
    if (!runtime->loadSceneNow(scene)) std::abort();
    for (int i = 0; i < kWarmUpFrames; ++i) runtime->frame(kFrame);
  }
};

// A plain Box2D world holding a copy of every body, fixture and joint of a game's world,
// kept in step with it: before each timed step the copy takes the game's velocities, so
// both worlds move the same way. Poses are copied only when the copy is (re)built, since
// teleporting every body would make the copy's broad phase work harder than the game's.
class WorldCopy : public b2ContactFilter {
 public:
  explicit WorldCopy(b2World& from) : from_(from) { rebuild(); }

  // The game's layer matrix and ignored pairs decide, asked about the original fixtures.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return from_.GetContactManager().m_contactFilter->ShouldCollide(original(a), original(b));
  }
  b2World& world() { return *to_; }

  void sync() {
    if (from_.GetBodyCount() != to_->GetBodyCount() || from_.GetJointCount() != to_->GetJointCount()) {
      rebuild();
      return;
    }
    size_t i = 0;
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext(), ++i) {
      b2Body* c = pairs_[i].second;
      if (pairs_[i].first != b) {
        rebuild();
        return;
      }
      c->SetLinearVelocity(b->GetLinearVelocity());
      c->SetAngularVelocity(b->GetAngularVelocity());
      c->SetAwake(b->IsAwake());
    }
  }

 private:
  void rebuild() {
    to_ = std::make_unique<b2World>(from_.GetGravity());
    to_->SetContactFilter(this);
    pairs_.clear();
    std::map<const b2Body*, b2Body*> bodies;
    for (b2Body* b = from_.GetBodyList(); b; b = b->GetNext()) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.angularVelocity = b->GetAngularVelocity();
      def.linearDamping = b->GetLinearDamping();
      def.angularDamping = b->GetAngularDamping();
      def.allowSleep = b->IsSleepingAllowed();
      def.awake = b->IsAwake();
      def.fixedRotation = b->IsFixedRotation();
      def.bullet = b->IsBullet();
      def.enabled = b->IsEnabled();
      def.gravityScale = b->GetGravityScale();
      b2Body* c = to_->CreateBody(&def);
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.density = f->GetDensity();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.userData.pointer = reinterpret_cast<uintptr_t>(f);
        c->CreateFixture(&fd);
      }
      b2MassData mass;
      b->GetMassData(&mass);
      c->SetMassData(&mass);
      bodies[b] = c;
      pairs_.emplace_back(b, c);
    }
    for (b2Joint* j = from_.GetJointList(); j; j = j->GetNext()) {
      b2Body* a = bodies[j->GetBodyA()];
      b2Body* b = bodies[j->GetBodyB()];
      if (j->GetType() == e_weldJoint) {
        auto* w = static_cast<b2WeldJoint*>(j);
        b2WeldJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.referenceAngle = w->GetReferenceAngle();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.collideConnected = j->GetCollideConnected();
        to_->CreateJoint(&d);
      } else if (j->GetType() == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = r->GetLocalAnchorA();
        d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle();
        d.enableLimit = r->IsLimitEnabled();
        d.lowerAngle = r->GetLowerLimit();
        d.upperAngle = r->GetUpperLimit();
        d.enableMotor = r->IsMotorEnabled();
        d.motorSpeed = r->GetMotorSpeed();
        d.maxMotorTorque = r->GetMaxMotorTorque();
        d.collideConnected = j->GetCollideConnected();
        to_->CreateJoint(&d);
      }
    }
  }

  static b2Fixture* original(b2Fixture* copy) { return reinterpret_cast<b2Fixture*>(copy->GetUserData().pointer); }

  b2World& from_;
  std::unique_ptr<b2World> to_;
  std::vector<std::pair<const b2Body*, b2Body*>> pairs_;
};

int bodyCount(b2World& w) { return w.GetBodyCount(); }

void detachPreferences() {
  // Kill rewards flush the store; a file in the temporary folder keeps that realistic.
  static bool done = false;
  if (done) return;
  done = true;
  tb::Preferences::resetForTests();
  tb::Preferences::open(fs::temp_directory_path() / "tb-bench-frame-prefs.json");
  tb::Log::setLevel(tb::LogLevel::Warning);
}

void BM_Frame(benchmark::State& state, const char* scene) {
  detachPreferences();
  auto game = std::make_unique<Game>(scene);
  int inBlock = 0;
  double bodies = 0, samples = 0;
  for (auto _ : state) {
    if (inBlock == kBlock) {
      state.PauseTiming();
      bodies += bodyCount(game->physics->world());
      ++samples;
      game.reset();
      game = std::make_unique<Game>(scene);
      inBlock = 0;
      state.ResumeTiming();
    }
    game->runtime->frame(kFrame);
    ++inBlock;
  }
  bodies += bodyCount(game->physics->world());
  ++samples;
  state.counters["bodies"] = bodies / samples;
  state.counters["enemies"] = EnemiesManager::Instance ? EnemiesManager::Instance->numTotalEnemy : -1;
}

void BM_RawBox2DStep(benchmark::State& state, const char* scene) {
  detachPreferences();
  auto game = std::make_unique<Game>(scene);
  auto copy = std::make_unique<WorldCopy>(game->physics->world());
  int inBlock = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (inBlock == kBlock) {
      copy.reset();
      game.reset();
      game = std::make_unique<Game>(scene);
      copy = std::make_unique<WorldCopy>(game->physics->world());
      inBlock = 0;
    }
    game->runtime->frame(kFrame);
    copy->sync();
    state.ResumeTiming();
    copy->world().Step(static_cast<float>(kFrame), 8, 3);
    ++inBlock;
  }
  state.counters["bodies"] = bodyCount(copy->world());
}

BENCHMARK_CAPTURE(BM_RawBox2DStep, three_enemies, "Classic_1")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Frame, three_enemies, "Classic_1")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_RawBox2DStep, ten_enemies, "Classic_1x10")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Frame, ten_enemies, "Classic_1x10")->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the frame / step ratio of each fight size (medians of the repetitions) after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* size : {"three_enemies", "ten_enemies"}) {
      const std::string frame = std::string("BM_Frame/") + size, raw = std::string("BM_RawBox2DStep/") + size;
      auto f = times_.find(frame), s = times_.find(raw);
      if (f != times_.end() && s != times_.end() && s->second > 0)
        std::printf("ratio frame / raw Box2D step, %s: %.2f\n", size, f->second / s->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
