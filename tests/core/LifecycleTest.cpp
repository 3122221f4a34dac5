/*
 * Drives a small simulated world frame by frame and checks which behaviour hooks run, in which
 * order, and what enabling, parenting, destruction and scaled time do to them. Recording
 * behaviours append to one shared log, which a test clears before the part it wants to compare.
 * Objects are built in a TestWorld, step() runs whole frames, and the log or the object state is
 * then checked. The rest covers lookup helpers, transform math against a separate calculation,
 * calls by method name, and the sizes of the per-hook lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Registry.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// Shared by the tests in this file and never emptied on its own, so a test that compares it has to
// clear it first or it sees entries left by an earlier test in the same process.
std::vector<std::string> gCalls;

// Writes every hook it hears as "name:hook"; an optional action runs inside update.
class Recorder : public Behaviour {
 public:
  // Left empty by default, so a recorder that only logs needs no setup. It runs after "update" is
  // noted, so whatever the action causes appears in the log behind that entry.
  std::function<void(Recorder&)> onUpdate;
  void note(const char* hook) { gCalls.push_back(object().name + ":" + hook); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void onDisable() override { note("onDisable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onDestroy() override { note("onDestroy"); }
};

// On an active object addComponent runs awake and onEnable before it returns, so both are in the
// log before any frame. A case that wants to leave them out clears the log after calling this.
SceneObject* makeRecorded(test::TestWorld& w, const char* name, SceneObject* parent = nullptr) {
  SceneObject* o = w.create(name, parent);
  o->addComponent<Recorder>();
  return o;
}

struct LifecycleCase {
  const char* name;
  // Builds objects and may run frames; returns after which the calls are compared.
  std::function<void(test::TestWorld&)> run;
  // The complete log in exact order: an extra call fails the case just as a missing one does.
  std::vector<std::string> expected;
};

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTable, CallsHooksInFrameOrder) {
  test::TestWorld world(50.0);  // one physics step per frame at the default 0.02 s
  gCalls.clear();
  GetParam().run(world);
  EXPECT_EQ(gCalls, GetParam().expected);
}

// The last argument turns the case name into the test name suffix, so names must be unique and
// hold only characters that gtest accepts there, with no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"CreatedActive",
                      [](test::TestWorld& w) {
                        makeRecorded(w, "A");
                        // Two frames show that start runs once, ahead of the first fixedUpdate,
                        // and that the second frame goes straight to fixedUpdate.
                        w.step(2);
                      },
                      {"A:awake", "A:onEnable", "A:start", "A:fixedUpdate", "A:update", "A:lateUpdate",
                       "A:fixedUpdate", "A:update", "A:lateUpdate"}},
        LifecycleCase{"DisabledBehaviourAwakesButWaits",
                      [](test::TestWorld& w) {
                        SceneObject* o = w.create("A");
                        auto* r = o->addComponent<Recorder>();
                        // The component was enabled when added, so awake and onEnable have already
                        // run and this adds onDisable. The frame that follows logs nothing, not
                        // even start, which waits until the component is enabled again.
                        r->setEnabled(false);
                        w.step(1);
                        // A marker in the log that splits what happened before from what happens
                        // after, so a hook that runs too early lands on the wrong side and fails
                        // the comparison.
                        gCalls.push_back("--");
                        r->setEnabled(true);
                        w.step(1);
                      },
                      {"A:awake", "A:onEnable", "A:onDisable", "--", "A:onEnable", "A:start", "A:fixedUpdate",
                       "A:update", "A:lateUpdate"}},
        LifecycleCase{"InactiveObjectHearsNothingUntilActivated",
                      [](test::TestWorld& w) {
                        SceneObject* o = w.create("A");
                        // Must come before addComponent: on an active object awake and onEnable
                        // would run at once and appear ahead of the marker.
                        o->setActive(false);
                        o->addComponent<Recorder>();
                        w.step(1);
                        gCalls.push_back("--");
                        o->setActive(true);
                        w.step(1);
                      },
                      {"--", "A:awake", "A:onEnable", "A:start", "A:fixedUpdate", "A:update", "A:lateUpdate"}},
        LifecycleCase{"DeactivatedMidFrameSkipsRestOfFrame",
                      [](test::TestWorld& w) {
                        SceneObject* a = makeRecorded(w, "A");
                        SceneObject* b = makeRecorded(w, "B");
                        w.step(1);
                        gCalls.clear();
                        // A was created first and updates first, so B is switched off before its
                        // own turn. B:onDisable is logged inside A's update, and B then misses
                        // update and lateUpdate, though its fixedUpdate had already run.
                        a->getComponent<Recorder>()->onUpdate = [b](Recorder&) { b->setActive(false); };
                        w.step(1);
                      },
                      {"A:fixedUpdate", "B:fixedUpdate", "A:update", "B:onDisable", "A:lateUpdate"}},
        LifecycleCase{"CreatedInsideUpdateStartsNextFrame",
                      [](test::TestWorld& w) {
                        SceneObject* a = makeRecorded(w, "A");
                        w.step(1);
                        gCalls.clear();
                        a->getComponent<Recorder>()->onUpdate = [&w](Recorder& self) {
                          self.onUpdate = nullptr;
                          makeRecorded(w, "N");
                        };
                        // In the first frame N wakes in the middle of A's update and hears nothing
                        // more, not even lateUpdate. The second frame opens with N:start, ahead of
                        // A:fixedUpdate, and from there N follows A in each pass.
                        w.step(2);
                      },
                      {"A:fixedUpdate", "A:update", "N:awake", "N:onEnable", "A:lateUpdate", "N:start",
                       "A:fixedUpdate", "N:fixedUpdate", "A:update", "N:update", "A:lateUpdate", "N:lateUpdate"}},
        LifecycleCase{"DestroyIsDeferredToFrameEnd",
                      [](test::TestWorld& w) {
                        SceneObject* a = makeRecorded(w, "A");
                        w.step(1);
                        gCalls.clear();
                        a->getComponent<Recorder>()->onUpdate = [](Recorder& self) {
                          self.onUpdate = nullptr;
                          destroy(&self.object());
                        };
                        // The first frame still gives A its lateUpdate before onDisable and
                        // onDestroy. The second frame must add nothing, which shows that A has
                        // left the passes.
                        w.step(2);
                      },
                      {"A:fixedUpdate", "A:update", "A:lateUpdate", "A:onDisable", "A:onDestroy"}},
        LifecycleCase{"ParentDeactivationReachesChildren",
                      [](test::TestWorld& w) {
                        SceneObject* p = makeRecorded(w, "P");
                        makeRecorded(w, "C", p);
                        // Drops the awake and onEnable calls from creation. No frame is run in
                        // this case, so everything logged afterwards comes directly from within
                        // setActive, parent before child both ways.
                        gCalls.clear();
                        p->setActive(false);
                        gCalls.push_back("--");
                        p->setActive(true);
                      },
                      {"P:onDisable", "C:onDisable", "--", "P:onEnable", "C:onEnable"}},
        LifecycleCase{"ActivationIsTreeOrder",
                      [](test::TestWorld& w) {
                        SceneObject* p = w.create("P");
                        // With the root inactive, nothing below it wakes while the tree is built.
                        // The final setActive(true) then goes depth first: C's child D comes
                        // before C's sibling E, and each object finishes awake and onEnable before
                        // the next one begins.
                        p->setActive(false);
                        p->addComponent<Recorder>();
                        SceneObject* c = w.create("C", p);
                        c->addComponent<Recorder>();
                        makeRecorded(w, "D", c);
                        makeRecorded(w, "E", p);
                        p->setActive(true);
                      },
                      {"P:awake", "P:onEnable", "C:awake", "C:onEnable", "D:awake", "D:onEnable", "E:awake",
                       "E:onEnable"}},
        LifecycleCase{"DelayedDestroyWaitsScaledTime",
                      [](test::TestWorld& w) {
                        SceneObject* a = makeRecorded(w, "A");
                        w.step(1);
                        // One frame has passed, so scaled time is 0.02 and the object is due at
                        // 0.07. The five frames at time scale 0 last 0.1 s unscaled, longer than
                        // the delay, so a timer on unscaled time would have destroyed A before the
                        // marker.
                        destroy(a, 0.05f);
                        w.setTimeScale(0);
                        w.step(5);
                        // Throws away whatever the frozen frames logged, since this case is about
                        // when the destruction comes and not about which hooks run at time scale
                        // 0.
                        gCalls.clear();
                        gCalls.push_back("--");
                        w.setTimeScale(1);
                        w.step(3);
                      },
                      // destroyed at scaled 0.07: frames end at 0.04, 0.06, then 0.08
                      {"--", "A:fixedUpdate", "A:update", "A:lateUpdate", "A:fixedUpdate", "A:update",
                       "A:lateUpdate", "A:fixedUpdate", "A:update", "A:lateUpdate", "A:onDisable",
                       "A:onDestroy"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Lifecycle, DestroyFreesObjectAndItsRefsReadNull) {
  test::TestWorld world;
  SceneObject* p = world.create("P");
  SceneObject* c = world.create("C", p);
  // The refs are taken while everything is alive. After the frame that frees the objects, the raw
  // pointers p, c and rec dangle, so just the refs may be tested from then on.
  Ref<SceneObject> refP(p), refC(c);
  auto* rec = c->addComponent<Recorder>();
  Ref<Recorder> refRec(rec);
  destroy(p);
  EXPECT_TRUE(refP) << "destruction waits for the end of the frame";
  world.step(1);
  EXPECT_FALSE(refP);
  EXPECT_FALSE(refC);
  EXPECT_FALSE(refRec);
  // P and C were the only objects created, and destroying P took its child along, so none may
  // remain.
  EXPECT_EQ(world.runtime().objectCount(), 0u);
}

TEST(Lifecycle, ComponentAddedAndDestroyedInOneUpdateNeverStarts) {
  test::TestWorld world;
  gCalls.clear();
  SceneObject* host = world.create("Host");
  SceneObject* b = world.create("B");
  auto* driver = host->addComponent<Recorder>();
  // The flag lives inside the mutable lambda: exchange returns false on the first update and true
  // on later ones, so the component is added once. The second frame is needed because that is when
  // a start entry left in the queue would be served.
  driver->onUpdate = [b, done = false](Recorder& self) mutable {
    if (std::exchange(done, true)) return;
    // Queued for its start after this frame's last start pass, then freed at the frame's end.
    self.object().runtime().destroy(b->addComponent<Recorder>());
  };
  world.step(2);
  EXPECT_EQ(b->components().size(), 0u);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "B:start"), 0);
}

TEST(Lifecycle, ComponentWaitingForRemovalWhenItsSceneGoesHearsOnDestroyOnce) {
  test::TestWorld world;
  gCalls.clear();
  SceneObject* old = world.create("Old");
  // The component can now be reached in two ways, through the removal queue and through the
  // teardown of its scene. The count of exactly one catches both a lost onDestroy and a second
  // one.
  world.runtime().destroy(old->addComponent<Recorder>());
  world.loadScene("Start");  // outside a frame: the removal queue still holds the component
  world.step(1);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "Old:onDestroy"), 1);
}

TEST(Lifecycle, FindHelpersSeeOnlyActiveObjects) {
  test::TestWorld world;
  SceneObject* a = world.create("Fighter");
  a->tag = "Enemy";
  SceneObject* b = world.create("Other");
  b->tag = "Enemy";
  SceneObject* arm = world.create("Arm", a);
  arm->addComponent<Recorder>();
  EXPECT_EQ(world.runtime().findAllWithTag("Enemy").size(), 2u);
  // Arm itself stays switched on but counts as inactive through its parent. So the path lookup
  // finds nothing and getComponentInChildren needs its true argument to reach the recorder, while
  // findChild still returns it.
  a->setActive(false);
  EXPECT_EQ(world.runtime().findWithTag("Enemy"), b);
  EXPECT_EQ(world.runtime().find("Fighter/Arm"), nullptr);
  EXPECT_EQ(a->findChild("Arm"), arm) << "findChild ignores activeness";
  EXPECT_EQ(a->getComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(a->getComponentInChildren<Recorder>(true), nullptr);
  a->setActive(true);
  EXPECT_EQ(world.runtime().find("/Fighter/Arm"), arm);
  EXPECT_EQ(world.runtime().find("Arm"), arm);
  // The search upwards begins at the object itself, so Arm's own component is the answer although
  // its parent has none.
  EXPECT_EQ(arm->getComponentInParent<Recorder>(), arm->getComponent<Recorder>());
  EXPECT_EQ(world.runtime().findAllOfType<Recorder>().size(), 1u);
}

TEST(Transform, ParentingKeepsOrResetsWorldPose) {
  test::TestWorld world;
  SceneObject* p = world.create("P");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalRotation(90);
  p->transform().setLocalScale({2, 2, 1});
  SceneObject* c = world.create("C");
  c->transform().setLocalPosition({1, 0, 0});

  // With true the world pose is kept and the local one is recalculated: (1, 0) lies (-9, 0) from
  // the parent, which turned back by 90 degrees is (0, 9) and divided by the scale of 2 is (0,
  // 4.5).
  c->transform().setParent(&p->transform(), true);
  EXPECT_NEAR(c->transform().position().x, 1, 1e-4);
  EXPECT_NEAR(c->transform().position().y, 0, 1e-4);
  EXPECT_NEAR(c->transform().rotation(), 0, 1e-4);

  c->transform().setParent(nullptr, true);
  c->transform().setLocalPosition({1, 0, 0});
  // With false the local values are kept and the world pose changes instead, so the child's
  // rotation of 0 now reads as the parent's 90.
  c->transform().setParent(&p->transform(), false);
  // (1,0) scaled by 2 and turned 90 degrees lands at (10, 2).
  EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
  EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);

  // The reverse calculation: (12, 0) lies (2, 0) from the parent, which turned back by 90 degrees
  // is (0, -2) and divided by the scale of 2 is (0, -1).
  c->transform().setPosition({12, 0, 0});
  EXPECT_NEAR(c->transform().localPosition().x, 0, 1e-4);
  EXPECT_NEAR(c->transform().localPosition().y, -1, 1e-4);
  // The child was attached twice with a detachment in between, so a stale entry would show up here
  // as a count of 2.
  EXPECT_EQ(p->transform().childCount(), 1);
}

// The world pose worked out from each link's own values, independently of Transform's own math.
Vec2 worldPoint(const Transform& t, Vec2 local) {
  // Goes from the transform itself out to the root, and at each link scales, then turns, then
  // moves. This order matters: for a link at (10, 0), turned 90 degrees with scale 2, the point
  // (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
  for (const Transform* q = &t; q; q = q->parent()) {
    const float r = q->localRotation() * kDegToRad;
    const Vec2 s{local.x * q->localScale().x, local.y * q->localScale().y};
    local = Vec2{std::cos(r) * s.x - std::sin(r) * s.y, std::sin(r) * s.x + std::cos(r) * s.y} +
            q->localPosition().xy();
  }
  return local;
}

TEST(Transform, WorldPoseFollowsEveryChangeUpTheChain) {
  test::TestWorld world;
  SceneObject* g = world.create("G");
  SceneObject* p = world.create("P", g);
  SceneObject* c = world.create("C", p);
  g->transform().setLocalPose({3, 1, 0}, 30);
  p->transform().setLocalPose({2, 0, 0}, -45);
  c->transform().setLocalPose({1, 1, 0}, 10);
  Transform &gt = g->transform(), &pt = p->transform(), &ct = c->transform();
  // The changes build on each other: each one starts from the tree the previous one left, so
  // reordering or removing an entry alters what the later ones test.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"grandparent moved", [&] { gt.setLocalPosition({-4, 2, 0}); }},
      {"grandparent turned", [&] { gt.setLocalRotation(120); }},
      {"grandparent scaled", [&] { gt.setLocalScale({2, 0.5f, 1}); }},
      {"grandparent set to the pose it had", [&] { gt.setLocalPose(gt.localPosition(), gt.localRotation()); }},
      {"parent moved and turned", [&] { pt.setLocalPose({0, 3, 0}, 75); }},
      {"child moved by its world position", [&] { ct.setPosition({5, 5, 0}); }},
      {"child moved up under the grandparent", [&] { ct.setParent(&gt, false); }},
      {"parent taken out of the tree", [&] { pt.setParent(nullptr, false); }},
      {"child put back under the parent", [&] { ct.setParent(&pt, true); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    (void)ct.position();  // read before, so any remembered pose is warm
    (void)pt.transformPoint({1, 0});
    change();
    // All three are checked after each change, since moving an ancestor must also show in
    // descendants that were not touched themselves. The second point, (1, 2), exposes a wrong
    // rotation or scale in the transform's own link, which its origin cannot show.
    for (const Transform* t : {&gt, &pt, &ct}) {
      const Vec2 at = t->position().xy(), want = worldPoint(*t, {0, 0});
      EXPECT_NEAR(at.x, want.x, 1e-4f) << t->object().name;
      EXPECT_NEAR(at.y, want.y, 1e-4f) << t->object().name;
      const Vec2 far = t->transformPoint({1, 2}), farWant = worldPoint(*t, {1, 2});
      EXPECT_NEAR(far.x, farWant.x, 1e-4f) << t->object().name;
      EXPECT_NEAR(far.y, farWant.y, 1e-4f) << t->object().name;
    }
  }
}

class Caller : public Behaviour {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

}  // namespace

// Binds the string "Hit" to the method, the name that sendMessage and invoke are given in the test
// below.
TB_COMPONENT(Caller) { type.method("Hit", &Caller::Hit); }

namespace {

TEST(Messages, SendMessageAndDelayedInvokeUseScaledTime) {
  test::TestWorld world(50.0);
  SceneObject* o = world.create("O");
  auto* c = o->addComponent<Caller>();
  o->sendMessage("Hit");
  // A name the component does not have is passed over without an error, and the count stays at 1.
  o->sendMessage("NoSuchMethod");
  EXPECT_EQ(c->hits, 1);
  c->invoke("Hit", 0.1f);
  EXPECT_TRUE(c->isInvoking("Hit"));
  world.setTimeScale(0);
  // Twenty frames of 0.02 s make 0.4 s unscaled, four times the delay, yet the call must still be
  // waiting.
  world.step(20);
  EXPECT_EQ(c->hits, 1) << "a delayed call waits in scaled time";
  world.setTimeScale(1);
  // Four frames reach 0.08 of the 0.1 s and two more reach 0.12. The check skips the fifth frame,
  // which ends right on the due time, where float rounding could decide either way.
  world.step(4);
  EXPECT_EQ(c->hits, 1);
  world.step(2);
  EXPECT_EQ(c->hits, 2);
  EXPECT_FALSE(c->isInvoking("Hit"));
}

}  // namespace

// Only updates, counting; the frame lists hold it for update alone.
class UpdateCounter : public Behaviour {
 public:
  int updates = 0;
  std::function<void()> onUpdate;
  void update() override {
    // Counted before the action runs, so the action sees the number of the update it is in.
    ++updates;
    if (onUpdate) onUpdate();
  }
};

TEST(Lifecycle, HookListsFollowEnableDisableAndDestroy) {
  test::TestWorld world;
  gCalls.clear();
  std::vector<UpdateCounter*> counters;
  for (int i = 0; i < 6; ++i) counters.push_back(world.create("U" + std::to_string(i))->addComponent<UpdateCounter>());
  SceneObject* recorded = makeRecorded(world, "R");
  world.step(1);
  Runtime& rt = world.runtime();
  // The six counters plus the recorder, which overrides update as well.
  EXPECT_EQ(rt.hookListSize(hook::Update), 7u);
  EXPECT_EQ(rt.hookListSize(hook::FixedUpdate), 1u) << "only the recorder overrides fixedUpdate";
  EXPECT_EQ(rt.hookListSize(hook::LateUpdate), 1u);

  // Inside one update pass, on later ones: one disabled and enabled again, one disabled, one
  // destroyed (it stays until the frame's end), one deactivated.
  counters[0]->onUpdate = [&] {
    // The first frame ran before this action was set, so 2 means the next frame. Counter 0 was
    // created first and is heard first, so the changes below reach the others before their turn in
    // the same pass.
    if (counters[0]->updates != 2) return;
    counters[1]->setEnabled(false);
    counters[1]->setEnabled(true);
    counters[3]->setEnabled(false);
    // Counter 4 is freed at the end of this frame, so its pointer in the vector must not be used
    // afterwards, and no later check reads it.
    rt.destroy(counters[4]);
    counters[5]->object().setActive(false);
  };
  world.step(1);
  EXPECT_EQ(counters[1]->updates, 2) << "enabled again before its turn, so it is heard";
  EXPECT_EQ(counters[2]->updates, 2);
  EXPECT_EQ(counters[3]->updates, 1);
  EXPECT_EQ(counters[5]->updates, 1);
  EXPECT_EQ(rt.hookListSize(hook::Update), 4u);  // 0, 1, 2 and the recorder
  world.step(1);
  // One more update and not two: switching off and on within a pass must not leave the counter in
  // the list twice.
  EXPECT_EQ(counters[1]->updates, 3);
  counters[3]->setEnabled(true);
  counters[5]->object().setActive(true);
  world.step(1);
  EXPECT_EQ(counters[3]->updates, 2);
  EXPECT_EQ(counters[5]->updates, 2);
  // The four that were left plus counters 3 and 5, which are back.
  EXPECT_EQ(rt.hookListSize(hook::Update), 6u);
  // Takes the recorder out of each list it was in: fixedUpdate becomes empty, and update keeps
  // counters 0, 1, 2, 3 and 5.
  destroy(recorded);
  world.step(1);
  EXPECT_EQ(rt.hookListSize(hook::FixedUpdate), 0u);
  EXPECT_EQ(rt.hookListSize(hook::Update), 5u);
}
