// Our physics layer against raw Box2D on the same ragdoll worlds: the time of one step,
// and their ratio. Ours includes the pose sync and contact dispatch to a behaviour on
// every limb. Run: build/bench/bench_physics (or `make bench`).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace tb;

struct Limb {
  const char* name;
  int parent;  // weld target, -1 for the chest
  Vec2 pos;    // in the fighter's frame, metres
  Vec2 size;
  float frequency;
  bool hinge;
  float lower, upper;
};

// 14 boxes, 13 welds (every limb to its parent) and 2 knee hinges.
const Limb kLimbs[] = {
    {"Chest", -1, {0, 0.6f}, {0.5f, 0.6f}, 0, false, 0, 0},
    {"Belly", 0, {0, 0.05f}, {0.45f, 0.5f}, 9, false, 0, 0},
    {"Neck", 0, {0, 1.0f}, {0.2f, 0.2f}, 18, false, 0, 0},
    {"Head", 2, {0, 1.35f}, {0.5f, 0.5f}, 9, false, 0, 0},
    {"UpperArmL", 0, {-0.5f, 0.75f}, {0.5f, 0.18f}, 4, false, 0, 0},
    {"ForearmL", 4, {-1.0f, 0.75f}, {0.5f, 0.16f}, 9, false, 0, 0},
    {"HandL", 5, {-1.35f, 0.75f}, {0.2f, 0.2f}, 9, false, 0, 0},
    {"UpperArmR", 0, {0.5f, 0.75f}, {0.5f, 0.18f}, 4, false, 0, 0},
    {"ForearmR", 7, {1.0f, 0.75f}, {0.5f, 0.16f}, 9, false, 0, 0},
    {"HandR", 8, {1.35f, 0.75f}, {0.2f, 0.2f}, 9, false, 0, 0},
    {"ThighL", 1, {-0.13f, -0.5f}, {0.2f, 0.6f}, 8, false, 0, 0},
    {"ShinL", 10, {-0.13f, -1.1f}, {0.18f, 0.6f}, 6, true, -10, 43},
    {"ThighR", 1, {0.13f, -0.5f}, {0.2f, 0.6f}, 8, false, 0, 0},
    {"ShinR", 12, {0.13f, -1.1f}, {0.18f, 0.6f}, 6, true, -43, 10},
};
constexpr int kLimbCount = sizeof(kLimbs) / sizeof(kLimbs[0]);
constexpr float kDt = 0.02f;
constexpr int kWarmUpSteps = 150;
constexpr int kTimedSteps = 1500;
constexpr int kBlock = 50;  // steps of one world before switching to the other

// Fighters stand in a grid inside a closed box that is just big enough, so they pile up
// against each other and the walls.
struct Arena {
  int cols, rows;
  float halfWidth, halfHeight;
  explicit Arena(int n) {
    cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    rows = (n + cols - 1) / cols;
    halfWidth = cols * 1.5f;
    halfHeight = rows * 1.7f + 0.5f;
  }
  Vec2 origin(int i) const {
    int c = i % cols, r = i / cols;
    return {-halfWidth + 1.5f + c * 3.0f, -halfHeight + 1.5f + r * 3.4f};
  }
  struct Wall {
    Vec2 center, size;
  };
  std::vector<Wall> walls() const {
    return {{{0, -halfHeight - 0.5f}, {2 * halfWidth + 2, 1}},
            {{0, halfHeight + 0.5f}, {2 * halfWidth + 2, 1}},
            {{-halfWidth - 0.5f, 0}, {1, 2 * halfHeight}},
            {{halfWidth + 0.5f, 0}, {1, 2 * halfHeight}}};
  }
};

// Each fighter's own layer, as in play: its limbs ignore each other, fighters collide.
int fighterLayer(int i) {
  static const char* const names[] = {"Player1", "Enemy1", "Enemy2", "Enemy3", "Enemy4", "Enemy5",
                                      "Enemy6",  "Enemy7", "Enemy8", "Enemy9", "Enemy10"};
  return Layers::index(names[i % 11]);
}

// The steering push on each chest, the same in both worlds.
Vec2 steering(int fighter, uint64_t step) {
  float t = static_cast<float>(step) * 0.07f + static_cast<float>(fighter);
  return {180.0f * std::sin(t), 120.0f * std::cos(1.3f * t)};
}

// ---- our layer ----

class LimbProbe : public Behaviour {
 public:
  uint64_t touches = 0;
  void onCollisionEnter(Collision& c) override { touches += static_cast<uint64_t>(c.contactCount) + 1; }
  void onCollisionStay(Collision& c) override { touches += static_cast<uint64_t>(c.contactCount); }
};

struct OurWorld {
  std::unique_ptr<ContentLoader> content;
  std::unique_ptr<Runtime> runtime;
  PhysicsSystem* physics = nullptr;
  std::vector<RigidBody*> chests;
  uint64_t step = 0;

  explicit OurWorld(int n) {
    content = std::make_unique<ContentLoader>(std::filesystem::path(TB_SOURCE_DIR) / "content");
    std::vector<ContentError> errors;
    content->init(errors);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    runtime = std::make_unique<Runtime>();
    runtime->setContent(content.get());
    physics = runtime->system<PhysicsSystem>();
    if (!physics) physics = runtime->addSystem(std::make_unique<PhysicsSystem>(*runtime));
    physics->world().SetAllowSleeping(false);
    Arena arena(n);
    for (auto& w : arena.walls()) {
      SceneObject* o = runtime->createObject("Wall");
      o->transform().setPosition({w.center.x, w.center.y, 0});
      o->addComponent<BoxCollider>()->setSize(w.size);
    }
    for (int i = 0; i < n; ++i) {
      // Built inactive and switched on at once, as a template is: fields are set before any hook.
      SceneObject* root = runtime->createObject("Fighter" + std::to_string(i));
      root->setActive(false);
      Vec2 o = arena.origin(i);
      root->transform().setPosition({o.x, o.y, 0});
      std::vector<RigidBody*> bodies;
      for (const Limb& l : kLimbs) {
        SceneObject* limb = runtime->createObject(l.name, root);
        limb->setLayer(fighterLayer(i));
        limb->transform().setLocalPosition({l.pos.x, l.pos.y, 0});
        auto* rb = limb->addComponent<RigidBody>();
        limb->addComponent<BoxCollider>()->setSize(l.size);
        limb->addComponent<LimbProbe>();
        bodies.push_back(rb);
      }
      for (int k = 0; k < kLimbCount; ++k) {
        const Limb& l = kLimbs[k];
        if (l.parent < 0) continue;
        SceneObject& limb = bodies[k]->object();
        auto* weld = limb.addComponent<FixedJoint>();
        weld->setConnectedBody(bodies[l.parent]);
        weld->setFrequency(l.frequency);
        weld->setDampingRatio(1);
        if (l.hinge) {
          auto* hinge = limb.addComponent<HingeJoint>();
          hinge->setConnectedBody(bodies[l.parent]);
          hinge->setAnchor({0, l.size.y * 0.5f});
          hinge->setUseLimits(true);
          hinge->setLimits(l.lower, l.upper);
        }
      }
      root->setActive(true);
      chests.push_back(bodies[0]);
    }
  }
  void stepOnce() {
    for (size_t i = 0; i < chests.size(); ++i) chests[i]->addForce(steering(static_cast<int>(i), step));
    physics->fixedStep(kDt);
    ++step;
  }
};

// ---- raw Box2D with the same bodies ----

// The mass data our RigidBody gives a 1 kg body, so both worlds run the very same motion.
void setMass(b2Body* b, float mass) {
  b2MassData md;
  b->GetMassData(&md);
  float cc = b2Dot(md.center, md.center);
  float centreInertia = (md.I - md.mass * cc) * (mass / md.mass);
  md.mass = mass;
  md.I = centreInertia + mass * cc;
  b->SetMassData(&md);
}

struct RawWorld {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> chests;
  uint64_t step = 0;

  explicit RawWorld(int n) {
    world.SetAllowSleeping(false);
    Arena arena(n);
    for (auto& w : arena.walls()) {
      b2BodyDef def;
      def.position.Set(w.center.x, w.center.y);
      b2Body* b = world.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(w.size.x / 2, w.size.y / 2);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
    }
    for (int i = 0; i < n; ++i) {
      Vec2 o = arena.origin(i);
      // Bit 0 is the walls' category; each fighter layer gets its own bit above it.
      uint16_t bit = static_cast<uint16_t>(2u << (i % 11));
      std::vector<b2Body*> bodies;
      for (const Limb& l : kLimbs) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(o.x + l.pos.x, o.y + l.pos.y);
        def.angularDamping = 0.05f;
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(l.size.x / 2, l.size.y / 2);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.0f;
        fd.friction = 0.4f;
        fd.filter.categoryBits = bit;
        fd.filter.maskBits = static_cast<uint16_t>(~bit);
        b->CreateFixture(&fd);
        setMass(b, 1.0f);
        bodies.push_back(b);
      }
      for (int k = 0; k < kLimbCount; ++k) {
        const Limb& l = kLimbs[k];
        if (l.parent < 0) continue;
        b2Body* a = bodies[k];
        b2Body* p = bodies[l.parent];
        b2WeldJointDef weld;
        weld.bodyA = a;
        weld.bodyB = p;
        weld.localAnchorA.SetZero();
        weld.localAnchorB = p->GetLocalPoint(a->GetPosition());
        weld.referenceAngle = p->GetAngle() - a->GetAngle();
        b2AngularStiffness(weld.stiffness, weld.damping, l.frequency, 1.0f, a, p);
        world.CreateJoint(&weld);
        if (l.hinge) {
          b2RevoluteJointDef hinge;  // the shin turns against the thigh
          hinge.bodyA = p;
          hinge.bodyB = a;
          hinge.localAnchorB.Set(0, l.size.y * 0.5f);
          hinge.localAnchorA = p->GetLocalPoint(a->GetWorldPoint(hinge.localAnchorB));
          hinge.referenceAngle = a->GetAngle() - p->GetAngle();
          hinge.enableLimit = true;
          hinge.lowerAngle = l.lower * kDegToRad;
          hinge.upperAngle = l.upper * kDegToRad;
          world.CreateJoint(&hinge);
        }
      }
      chests.push_back(bodies[0]);
    }
  }
  void stepOnce() {
    for (size_t i = 0; i < chests.size(); ++i)
      chests[i]->ApplyForceToCenter(toB2Vec(steering(static_cast<int>(i), step)), true);
    world.Step(kDt, 8, 3);
    ++step;
  }
  static b2Vec2 toB2Vec(Vec2 v) { return {v.x, v.y}; }
};

}  // namespace

// Contact counts, so the two worlds can be seen to be alike.
namespace {
size_t contactsOf(b2World& world) {
  size_t n = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++n;
  return n;
}
}  // namespace

// Both worlds in the same run, in alternating blocks of steps, so load on the machine
// falls on both alike; each world keeps its caches warm within a block.
static void BM_PhysicsStep(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Log::setLevel(LogLevel::Warning);
  Time::resetForTests();
  const int n = static_cast<int>(state.range(0));
  OurWorld ours(n);
  RawWorld raw(n);
  for (int i = 0; i < kWarmUpSteps; ++i) {
    ours.stepOnce();
    raw.stepOnce();
  }
  double oursSeconds = 0, rawSeconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) ours.stepOnce();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) raw.stepOnce();
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    steps += kBlock;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  // The two worlds run the very same motion; anything else would make the ratio meaningless.
  bool same = true;
  for (size_t i = 0; i < ours.chests.size(); ++i) {
    b2Vec2 p = raw.chests[i]->GetPosition();
    Vec2 q = ours.chests[i]->position();
    same = same && p.x == q.x && p.y == q.y;
  }
  state.counters["ours_us"] = oursSeconds / static_cast<double>(steps) * 1e6;
  state.counters["raw_us"] = rawSeconds / static_cast<double>(steps) * 1e6;
  state.counters["ratio"] = oursSeconds / rawSeconds;
  state.counters["touching"] = static_cast<double>(contactsOf(ours.physics->world()));
  state.counters["same_motion"] = same ? 1 : 0;
}

BENCHMARK(BM_PhysicsStep)
    ->Arg(1)
    ->Arg(6)
    ->Arg(20)
    ->Iterations(kTimedSteps / kBlock)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Prints the medians of the repetitions as a ratio table after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Row {
    double ours, raw, ratio, same;
  };
  std::map<int, Row> rows;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
      int n = std::stoi(r.run_name.args);
      auto get = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? 0.0 : it->second.value;
      };
      rows[n] = {get("ours_us"), get("raw_us"), get("ratio"), get("same_motion")};
    }
  }
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPhysics step: our layer (pose sync, contact dispatch to every limb) against raw Box2D,\n");
  std::printf("median of 5 runs of %d steps each; target ratio <= 1.15 at N = 6 and 20\n", kTimedSteps);
  std::printf("%10s %14s %14s %8s %12s\n", "ragdolls", "ours us/step", "raw us/step", "ratio", "same motion");
  bool ok = true;
  for (auto& [n, row] : reporter.rows) {
    if (n >= 6 && row.ratio > 1.15) ok = false;
    std::printf("%10d %14.1f %14.1f %8.3f %12s\n", n, row.ours, row.raw, row.ratio, row.same == 1 ? "yes" : "NO");
  }
  std::printf("%s\n", ok ? "within target" : "OVER TARGET");
  benchmark::Shutdown();
  return 0;
}
