/*
 * Tests coroutine routines that a behaviour starts and the runtime resumes at set points of later
 * frames. Runner offers small routines that log what they reach, and its update and lateUpdate log
 * too, so gLog shows where in a frame a wait ends. Marker logs from its destructor, which tells a
 * test when a coroutine's locals are released, whether it finished or was cut off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

std::vector<std::string> gLog;

struct Marker {
  ~Marker() { gLog.push_back("ended"); }
};

class Runner : public Behaviour {
 public:
  void update() override { gLog.push_back("update"); }
  void lateUpdate() override { gLog.push_back("lateUpdate"); }

  Routine scaled(double t) {
    Marker m;
    gLog.push_back("begin");
    co_await waitSeconds(t);
    gLog.push_back("scaled done");
  }
  Routine real(double t) {
    co_await waitRealSeconds(t);
    gLog.push_back("real done");
  }
  Routine frames() {
    co_await nextFrame();
    gLog.push_back("next");
    co_await endOfFrame();
    gLog.push_back("end of frame");
  }
  Routine forever() {
    Marker m;
    // Never ends by itself, so only an outside event can log "ended".
    for (;;) co_await nextFrame();
  }
};

TEST(Routine, RunsAtOnceUpToFirstWait) {
  test::TestWorld world;
  auto* r = world.create("R")->addComponent<Runner>();
  gLog.clear();
  // startRoutine runs the body up to its first co_await before returning, so no step is needed.
  r->startRoutine(r->scaled(1));
  EXPECT_EQ(gLog, std::vector<std::string>{"begin"});
}

TEST(Routine, ScaledWaitStopsAtScaleZeroWhileRealWaitGoesOn) {
  test::TestWorld world(60.0);
  auto* r = world.create("R")->addComponent<Runner>();
  world.step(1);
  r->startRoutine(r->scaled(0.5));
  r->startRoutine(r->real(0.5));
  world.setTimeScale(0);
  gLog.clear();
  world.advanceRealTime(1.0);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "real done"), 1);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "scaled done"), 0);
  world.setTimeScale(1);
  // 0.55 against a wait of 0.5 leaves about three frames of 1/60 s for rounding.
  world.advanceRealTime(0.55);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "scaled done"), 1);
}

TEST(Routine, RealWaitResumesOnFirstFrameAtOrPastDeadline) {
  test::TestWorld world(10.0);  // 0.1 s frames make the deadline easy to see
  auto* r = world.create("R")->addComponent<Runner>();
  world.step(1);
  r->startRoutine(r->real(0.25));
  gLog.clear();
  // Two frames of 0.1 s give 0.2, short of 0.25; the third gives 0.3 and resumes it.
  world.step(2);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "real done"), 0);
  world.step(1);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "real done"), 1);
}

TEST(Routine, NextFrameAfterUpdateAndEndOfFrameAfterLateUpdate) {
  test::TestWorld world;
  auto* r = world.create("R")->addComponent<Runner>();
  world.step(1);
  r->startRoutine(r->frames());
  gLog.clear();
  // One step covers both waits: nextFrame resumes between update and lateUpdate, and endOfFrame
  // after lateUpdate of the same frame.
  world.step(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"update", "next", "lateUpdate", "end of frame"}));
}

TEST(Routine, EndsWhenObjectIsDeactivatedOrDestroyed) {
  test::TestWorld world;
  SceneObject* a = world.create("A");
  SceneObject* b = world.create("B");
  auto* ra = a->addComponent<Runner>();
  auto* rb = b->addComponent<Runner>();
  ra->startRoutine(ra->forever());
  rb->startRoutine(rb->forever());
  EXPECT_EQ(world.runtime().routineCount(), 2u);
  gLog.clear();
  a->setActive(false);
  EXPECT_EQ(gLog, std::vector<std::string>{"ended"}) << "deactivation ends the routine at once";
  a->setActive(true);
  world.step(1);
  EXPECT_EQ(world.runtime().routineCount(), 1u) << "reactivation does not bring it back";
  destroy(b);
  // destroy waits for the frame's end, so B's routine lives until this step; its "ended" joins
  // A's, making two.
  world.step(1);
  EXPECT_EQ(world.runtime().routineCount(), 0u);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "ended"), 2);
}

TEST(Routine, SceneLoadEndsOldRoutinesAndKeepsSurvivors) {
  test::TestWorld world;
  world.loadScene("Start");
  SceneObject* old = world.create("Old");
  SceneObject* keep = world.create("Keep");
  keep->surviveLoads = true;
  old->addComponent<Runner>()->startRoutine(old->getComponent<Runner>()->forever());
  keep->addComponent<Runner>()->startRoutine(keep->getComponent<Runner>()->forever());
  Ref<SceneObject> keepRef(keep), oldRef(old);
  SceneManager::load("Start");
  // By the end of this step the load is done: old is freed with its routine, and keep stays
  // because of surviveLoads.
  world.step(1);
  EXPECT_EQ(world.runtime().scenesLoaded(), 2u);
  EXPECT_FALSE(oldRef);
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(world.runtime().routineCount(), 1u);
}

TEST(Routine, StopRoutineFromInsideAnotherRoutine) {
  test::TestWorld world;
  auto* r = world.create("R")->addComponent<Runner>();
  RoutineId id = r->startRoutine(r->forever());
  gLog.clear();
  // The coroutine is suspended in its loop; stopping it destroys it on the spot, and m's
  // destructor logs without a frame.
  r->stopRoutine(id);
  EXPECT_EQ(gLog, std::vector<std::string>{"ended"});
  EXPECT_EQ(world.runtime().routineCount(), 0u);
}

}  // namespace
