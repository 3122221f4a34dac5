#include "tests/physics/PhysicsFixture.h"

#include <cmath>

namespace tb::test {
namespace {

using Joints = PhysicsTest;

class JointProbe : public Behaviour {
 public:
  Ref<Joint> joint;
  Vec2 pull;
  std::vector<std::string> seen;
  void fixedUpdate() override { object().getComponent<RigidBody>()->addForce(pull); }
  void update() override {
    if (!joint) seen.push_back("gone");
    else if (joint->destroyed()) seen.push_back(joint->broken() ? "destroyed broken" : "destroyed");
    else seen.push_back("live");
  }
};

TEST_F(Joints, AJointPulledHarderThanItsBreakForceIsRemovedAndFreesTheBodies) {
  struct Case {
    const char* name;
    bool hinge;
    float pull;  // newtons on B, every step
    bool breaks;
  };
  const Case cases[] = {{"weld, hard pull", false, 3000, true},
                        {"weld, light pull", false, 200, false},
                        {"hinge, hard pull", true, 3000, true},
                        {"hinge, light pull", true, 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physics->setGravity({0, 0});
    SceneObject* a = box("A", {0, 0}, {1, 1});
    SceneObject* b = box("B", {1, 0}, {1, 1});
    Joint* j = c.hinge ? static_cast<Joint*>(b->addComponent<HingeJoint>()) : b->addComponent<FixedJoint>();
    j->setConnectedBody(body(a));
    j->setBreakForce(1000);
    steps(2);
    ASSERT_TRUE(j->simulated());
    ASSERT_EQ(physics->world().GetJointCount(), 1);

    // What game code sees in update() right after the step.
    auto* probe = b->addComponent<JointProbe>();
    probe->joint = j;
    probe->pull = {c.pull, 0};
    steps(1);
    ASSERT_EQ(probe->seen.size(), 1u);  // its first update runs after that step
    EXPECT_EQ(probe->seen[0], c.breaks ? "destroyed broken" : "live");
    EXPECT_EQ(physics->world().GetJointCount(), c.breaks ? 0 : 1);
    EXPECT_EQ(!probe->joint, c.breaks);  // freed at the end of that frame
    if (!c.breaks) {
      // Half the pull drags A along, so the joint holds B back with the other half.
      EXPECT_NEAR(j->reactionForce().x, -c.pull / 2, c.pull * 0.05f);
      EXPECT_NEAR(j->reactionForce().y, 0.0f, c.pull * 0.05f);
    }
    steps(30);
    if (c.breaks) {
      EXPECT_EQ(b->getComponent<Joint>(), nullptr);
      EXPECT_GT(Vec2::distance(body(a)->position(), body(b)->position()), 2.0f);
    } else {
      EXPECT_EQ(b->getComponent<Joint>(), j);
      EXPECT_NEAR(Vec2::distance(body(a)->position(), body(b)->position()), 1.0f, 0.05f);
    }
    world.runtime().destroy(a);
    world.runtime().destroy(b);
    steps(1);
  }
}

// A rod hinged at its top end to a static pivot, started swinging hard.
TEST_F(Joints, HingeLimitsHold) {
  struct Case {
    const char* name;
    bool useLimits;
    float lower, upper;
    float spin;  // degrees per second given to the rod
  };
  const Case cases[] = {{"knee left, pushed forward", true, -10, 43, 400},
                        {"knee left, pushed back", true, -10, 43, -400},
                        {"knee right, pushed back", true, -43, 10, -400},
                        {"locked at zero", true, 0, 0, 400},
                        {"no limits", false, -10, 43, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* pivot = box("Pivot", {0, 0}, {0.2f, 0.2f}, BodyType::Static);
    SceneObject* rod = box("Rod", {0, -1}, {0.2f, 2});
    auto* hinge = rod->addComponent<HingeJoint>();
    hinge->setConnectedBody(body(pivot));
    hinge->setAnchor({0, 1});
    hinge->setUseLimits(c.useLimits);
    hinge->setLimits(c.lower, c.upper);
    // Swinging about the pivot: the rod's centre moves with the spin.
    body(rod)->setAngularVelocity(c.spin);
    body(rod)->setVelocity({c.spin * kDegToRad * 1.0f, 0});
    float lowest = 0, highest = 0;
    for (int i = 0; i < 150; ++i) {
      steps(1);
      lowest = std::min(lowest, hinge->jointAngle());
      highest = std::max(highest, hinge->jointAngle());
    }
    // The joint angle is the rod's rotation relative to the pivot: a counter-clockwise spin raises it.
    if (c.useLimits) {
      EXPECT_GE(lowest, c.lower - 2.0f);
      EXPECT_LE(highest, c.upper + 2.0f);
      if (c.spin > 0) {
        EXPECT_GT(highest, c.upper - 1.0f);
      } else {
        EXPECT_LT(lowest, c.lower + 1.0f);
      }
    } else {
      EXPECT_GT(highest, 60.0f);
    }
    // The anchor holds the rod's top end on the pivot.
    EXPECT_NEAR(Vec2::distance(rod->transform().transformPoint({0, 1}), {0, 0}), 0.0f, 0.02f);
    world.runtime().destroy(pivot);
    world.runtime().destroy(rod);
    steps(1);
  }
}

// An arm welded at its left end to a static post droops under gravity only when soft.
TEST_F(Joints, WeldWithFrequencyZeroIsRigidAndASoftOneGives) {
  struct Case {
    const char* name;
    float frequency;
    float minDroop, maxDroop;  // degrees, largest seen over one second
  };
  const Case cases[] = {{"rigid", 0, 0, 0.5f}, {"soft", 1.5f, 5, 90}, {"stiff spring", 8, 0.5f, 10}};
  float previous = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* post = box("Post", {0, 0}, {0.2f, 0.2f}, BodyType::Static);
    SceneObject* arm = box("Arm", {1, 0}, {2, 0.2f});
    auto* weld = arm->addComponent<FixedJoint>();
    weld->setConnectedBody(body(post));
    weld->setAnchor({-1, 0});
    weld->setFrequency(c.frequency);
    weld->setDampingRatio(0.2f);
    float droop = 0;
    for (int i = 0; i < 50; ++i) {
      steps(1);
      droop = std::max(droop, -body(arm)->rotation());
    }
    EXPECT_GE(droop, c.minDroop);
    EXPECT_LE(droop, c.maxDroop);
    if (previous >= 0 && c.frequency > 1.5f) {
      EXPECT_LT(droop, previous);
    }
    previous = droop;
    world.runtime().destroy(post);
    world.runtime().destroy(arm);
    steps(1);
  }
}

TEST_F(Joints, WaitsForAnInactiveBodyAndIsRemadeWhenItReturns) {
  physics->setGravity({0, 0});
  SceneObject* a = box("A", {0, 0}, {1, 1});
  SceneObject* b = box("B", {2, 0}, {1, 1});
  auto* j = b->addComponent<FixedJoint>();
  j->setConnectedBody(body(a));
  a->setActive(false);
  steps(2);
  EXPECT_FALSE(j->simulated());
  a->setActive(true);
  steps(1);
  EXPECT_TRUE(j->simulated());
  EXPECT_NEAR(j->connectedAnchor().x, 2.0f, 1e-4f);  // B's origin seen from A
  body(a)->setVelocity({-3, 0});
  steps(20);
  EXPECT_NEAR(Vec2::distance(body(a)->position(), body(b)->position()), 2.0f, 0.02f);
  j->setEnabled(false);
  EXPECT_FALSE(j->simulated());
  EXPECT_EQ(physics->world().GetJointCount(), 0);
}

TEST_F(Joints, AJointAddedBeforeItsBodyIsMadeWhenTheBodyArrives) {
  LogCapture log;
  SceneObject* a = box("A", {0, 0}, {1, 1});
  SceneObject* b = world.create("B");
  b->transform().setPosition({1, 0, 0});
  auto* j = b->addComponent<HingeJoint>();
  j->setConnectedBody(body(a));
  steps(1);
  EXPECT_FALSE(j->simulated());
  EXPECT_TRUE(log.contains("needs a RigidBody"));
  b->addComponent<RigidBody>();
  steps(1);
  EXPECT_TRUE(j->simulated());
}

TEST_F(Joints, AJointWhoseConnectedBodyIsDestroyedLetsGo) {
  SceneObject* anchor = box("Anchor", {0, 0}, {1, 1}, BodyType::Kinematic);
  SceneObject* hanging = box("Hanging", {0, -1}, {1, 1});
  auto* weld = hanging->addComponent<FixedJoint>();
  weld->setConnectedBody(body(anchor));
  steps(10);
  EXPECT_NEAR(hanging->transform().position().y, -1.0f, 0.01f);
  world.runtime().destroy(anchor);
  steps(25);
  EXPECT_FALSE(weld->simulated());
  EXPECT_LT(hanging->transform().position().y, -2.0f);  // falls instead of hanging from the world
  weld->setConnectedBody(nullptr);  // asked for: pinned to the world where it is
  steps(1);
  EXPECT_TRUE(weld->simulated());
}

TEST_F(Joints, CollisionBetweenJoinedBodiesFollowsTheSwitch) {
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable ? "on" : "off");
    physics->setGravity({0, 0});
    SceneObject* a = box("A", {0, 0}, {1, 1});
    SceneObject* b = box("B", {0.9f, 0}, {1, 1});  // overlapping
    auto* hinge = b->addComponent<HingeJoint>();
    hinge->setConnectedBody(body(a));
    hinge->setEnableCollision(enable);
    auto* rec = a->addComponent<ContactRecorder>();
    steps(5);
    EXPECT_EQ(rec->count("enter"), enable ? 1 : 0);
    world.runtime().destroy(a);
    world.runtime().destroy(b);
    steps(1);
  }
}

}  // namespace
}  // namespace tb::test
