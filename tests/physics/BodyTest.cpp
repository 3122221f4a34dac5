/*
 * Steps bodies, colliders and joints through the physics system and checks the poses, speeds and
 * shapes that come out. One step is 0.02 s, so 50 steps make a second, and angles are in degrees.
 * Data flows both ways: a change to an object's transform moves its body and shapes, and each step
 * writes the simulated pose back to the transform. Most tests share the fixture's world and often
 * switch gravity off so that results can be worked out by hand; the time scale and determinism
 * tests build worlds of their own.
 */
#include "tests/physics/PhysicsFixture.h"

#include <cmath>

#include "engine/core/Time.h"

namespace tb::test {
namespace {

using Bodies = PhysicsTest;

TEST_F(Bodies, GravityScaleSetsHowHardAndWhichWayABodyFalls) {
  struct Case {
    float scale;
    float dy;  // expected change of height after one second, from v·t = g·s·t²/2 stepped
  };
  const Case cases[] = {{1, -4.9f}, {2, -9.8f}, {0, 0}, {-1, 4.9f}, {-0.5f, 2.45f}};
  for (Case c : cases) {
    SCOPED_TRACE(c.scale);
    SceneObject* o = box("Box", {0, 0}, {1, 1});
    body(o)->setGravityScale(c.scale);
    // Speed is updated before position, so the fall at scale 1 is 9.81 × 0.02² × (1 + 2 + … + 50)
    // = 5.003 rather than 4.905. The factor 1.02 below gives 4.998, well inside the tolerance.
    steps(50);
    // Semi-implicit Euler over 50 steps lands a little past the exact value.
    EXPECT_NEAR(o->transform().position().y, c.dy * 1.02f, 0.1f);
    EXPECT_NEAR(body(o)->velocity().y, -9.81f * c.scale, 0.01f);
    world.runtime().destroy(o);
    // A destroyed object goes only at the end of a frame. This step lets it leave before the next
    // case puts a box in the same place.
    steps(1);
  }
}

TEST_F(Bodies, TheObjectFollowsTheBodyAndMovingTheObjectMovesTheBody) {
  SceneObject* o = box("Box", {1, 2}, {1, 1});
  // Without gravity and drag both speeds stay constant, so one second gives exactly 1 unit and 90
  // degrees.
  body(o)->setGravityScale(0);
  body(o)->setAngularDrag(0);
  body(o)->setVelocity({1, 0});
  body(o)->setAngularVelocity(90);
  steps(50);
  EXPECT_NEAR(o->transform().position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(o->transform().rotation(), 90.0f, 1e-2f);

  o->transform().setPosition({-5, 3, 7});
  o->transform().setRotation(10);
  // Read before any step: the body must report the new place at once, not the one it last
  // simulated.
  EXPECT_NEAR(body(o)->position().x, -5.0f, 1e-5f);
  steps(1);
  EXPECT_NEAR(o->transform().position().x, -5.0f + 0.02f, 1e-4f);  // teleported, velocity kept
  EXPECT_NEAR(o->transform().position().y, 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(o->transform().position().z, 7.0f);  // depth is the object's own
  // One step at 90 degrees a second adds 90 × 0.02 = 1.8 to the new angle, so the spin survives
  // the teleport too.
  EXPECT_NEAR(o->transform().rotation(), 10.0f + 1.8f, 1e-3f);
}

TEST_F(Bodies, ABodyUnderAMovingParentStaysInWorldSpace) {
  SceneObject* parent = box("Hand", {0, 0}, {1, 1});
  SceneObject* child = box("Weapon", {3, 0}, {1, 1});
  body(parent)->setGravityScale(0);
  body(child)->setGravityScale(0);
  body(parent)->setVelocity({0, 5});
  // Taken into a hand the way the game does it: placed, re-parented, turned.
  child->transform().setPosition({2.5f, 1.5f, 0});
  // The second argument keeps the world pose; with false the local pose is kept and the object
  // jumps along with its new parent.
  child->transform().setParent(&parent->transform(), true);
  child->transform().setLocalRotation(-90);
  steps(10);
  EXPECT_NEAR(parent->transform().position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(child->transform().position().x, 2.5f, 1e-3f);  // did not ride along with the parent
  EXPECT_NEAR(child->transform().position().y, 1.5f, 1e-3f);
  EXPECT_NEAR(body(child)->rotation(), -90.0f, 1e-3f);
  // The parent has risen 5 × 0.2 s = 1. To hold the child at world height 1.5, its local height is
  // rewritten to 1.5 - 1 = 0.5.
  EXPECT_NEAR(child->transform().localPosition().y, 0.5f, 1e-3f);
}

TEST_F(Bodies, CollidersOnChildrenJoinTheNearestBodyAndFollowTheirObject) {
  floor();
  SceneObject* root = box("Root", {0, 3}, {1, 1});
  SceneObject* part = world.create("Part", root);
  part->transform().setLocalPosition({0, -2, 0});
  auto* col = part->addComponent<CircleCollider>();
  col->setRadius(0.5f);
  // The part has no body of its own, so its collider belongs to the one found up the hierarchy,
  // which then lists two: its own box and this circle.
  EXPECT_EQ(col->attachedBody(), body(root));
  EXPECT_EQ(body(root)->attachedColliders().size(), 2u);
  // Balanced on a single circle, the body could tip over and the heights below would mean nothing.
  body(root)->setFixedRotation(true);
  steps(100);
  // The circle's centre is 2 below the root and its radius is 0.5, so the root rests at 2 + 0.5 =
  // 2.5 above the floor. Scaled by 2, the radius becomes 1 while the offset stays, which gives 3.
  EXPECT_NEAR(root->transform().position().y, 2.5f, 0.05f);  // resting on the child's circle
  // Scaling the child makes the circle bigger, lifting the body.
  part->transform().setLocalScale({2, 2, 1});
  steps(100);
  EXPECT_NEAR(root->transform().position().y, 3.0f, 0.05f);
  EXPECT_NEAR(col->bounds().size().x, 2.0f, 1e-3f);
  // Without its body the child's collider becomes static where it is.
  root->getComponent<BoxCollider>()->setEnabled(false);
  // Only the body component is destroyed; the objects and the circle stay, and the circle must
  // still take part in the simulation.
  world.runtime().destroy(root->getComponent<RigidBody>());
  steps(1);
  EXPECT_EQ(col->attachedBody(), nullptr);
  EXPECT_TRUE(col->simulated());
  EXPECT_TRUE(col->overlapPoint(part->transform().position().xy()));
}

TEST_F(Bodies, ACollidersChildObjectMovedOrReparentedUpdatesItsShape) {
  physics->setGravity({0, 0});
  SceneObject* first = box("First", {0, 0}, {1, 1});
  SceneObject* second = box("Second", {10, 0}, {1, 1});
  SceneObject* part = world.create("Part", first);
  auto* col = part->addComponent<BoxCollider>();
  col->setSize({0.5f, 0.5f});
  steps(1);
  EXPECT_NEAR(col->bounds().center().x, 0.0f, 1e-4f);
  part->transform().setLocalPosition({2, 0, 0});
  steps(1);
  EXPECT_NEAR(col->bounds().center().x, 2.0f, 1e-4f);
  EXPECT_EQ(col->attachedBody(), body(first));
  // With false the local offset of 2 is kept, so the collider jumps to 10 + 2 = 12 and changes
  // body. The later move to no parent passes true and stays where it is.
  part->transform().setParent(&second->transform(), false);
  steps(1);
  EXPECT_EQ(col->attachedBody(), body(second));
  EXPECT_NEAR(col->bounds().center().x, 12.0f, 1e-4f);
  part->transform().setParent(nullptr, true);
  steps(1);
  EXPECT_EQ(col->attachedBody(), nullptr);
  EXPECT_TRUE(col->simulated());
}

TEST_F(Bodies, ScalingABodysObjectResizesItsColliders) {
  physics->setGravity({0, 0});
  SceneObject* o = box("Baton", {0, 0}, {2, 0.5f});
  steps(1);
  // The sign of a scale only mirrors, so sizes use its magnitude: 2 × 1 = 2 wide and 0.5 × 2 = 1
  // high.
  o->transform().setLocalScale({-1, -2, 1});  // mirrored as a left hand holds it
  EXPECT_NEAR(body(o)->position().x, 0.0f, 1e-6f);  // reading the body first must not hide the change
  steps(1);
  Bounds b = o->getComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.size().x, 2.0f, 0.03f);
  EXPECT_NEAR(b.size().y, 1.0f, 0.03f);
}

TEST_F(Bodies, ADegenerateColliderJoinsOnceItsSizeIsFixed) {
  LogCapture log;
  SceneObject* o = world.create("Flat");
  // A zero scale on x leaves the box without width. Such a shape is kept out of the simulation and
  // logged, but the component stays and can recover.
  o->transform().setLocalScale({0, 1, 1});
  auto* col = o->addComponent<BoxCollider>();
  EXPECT_FALSE(col->simulated());
  EXPECT_TRUE(log.contains("degenerate"));
  o->transform().setLocalScale({1, 1, 1});
  col->setSize({2, 2});
  // No step runs in between: the collider must be back as soon as its size is valid.
  EXPECT_TRUE(col->simulated());
}

TEST_F(Bodies, MassAndASetInertiaAreKeptWhenCollidersChange) {
  physics->setGravity({0, 0});
  SceneObject* o = box("Limb", {0, 0}, {1, 1});
  RigidBody* rb = body(o);
  rb->setMass(2);
  // A solid box has inertia m(w² + h²) / 12, here 2 × 2 / 12 = 0.333.
  EXPECT_NEAR(rb->inertia(), 2 * (1 + 1) / 12.0f, 1e-5f);  // computed from the box and the mass
  // A value set by hand wins over the computed one until resetInertia. The two collider changes
  // below would otherwise raise it a lot: the 4 by 4 box alone gives 2 × 32 / 12 = 5.33, so a
  // result above 1 after the reset shows it is computed again.
  rb->setInertia(0.31f);
  o->addComponent<CircleCollider>()->setOffset({3, 0});
  o->getComponent<BoxCollider>()->setSize({4, 4});
  EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
  EXPECT_NEAR(rb->inertia(), 0.31f, 1e-5f);
  rb->resetInertia();
  EXPECT_GT(rb->inertia(), 1.0f);

  // A force acts for one step: dv = F / m · dt.
  rb->addForce({10, 0});
  steps(1);
  EXPECT_NEAR(rb->velocity().x, 10 / 2.0f * 0.02f, 1e-5f);
  steps(1);
  // The speed is still 0.1 after a second step: the force was used up by the first and must not
  // act again.
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
  // Unlike a force, an impulse changes the speed at once, by 4 / 2 = 2, so no step is needed
  // before the check.
  rb->addImpulse({0, 4});
  EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
}

TEST_F(Bodies, ForceAtAPointTurnsTheBody) {
  physics->setGravity({0, 0});
  SceneObject* o = box("Limb", {0, 0}, {1, 1});
  // The force points up and acts half a unit right of the centre, so it both lifts the body and
  // gives a positive turning moment.
  body(o)->addForceAtPosition({0, 10}, {0.5f, 0});
  steps(1);
  EXPECT_GT(body(o)->angularVelocity(), 0.0f);  // counter-clockwise
  EXPECT_GT(body(o)->velocity().y, 0.0f);
}

TEST_F(Bodies, MoveRotationReachesTheTargetInOneStepAndKeepsTheSpin) {
  physics->setGravity({0, 0});
  SceneObject* o = box("Body", {0, 0}, {1, 1});
  RigidBody* rb = body(o);
  rb->setAngularVelocity(30);
  rb->moveRotation(45);
  steps(1);
  // The target replaces the spin for this step: the angle is 45, not 45.6. The spin resumes in the
  // next step and adds 30 × 0.02 = 0.6.
  EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
  EXPECT_NEAR(o->transform().rotation(), 45.0f, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity(), 30.0f, 1e-3f);
  steps(1);
  EXPECT_NEAR(rb->rotation(), 45.6f, 1e-3f);
  rb->movePosition({1, 1});
  steps(1);
  EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
  // Covering one unit in a single step would take a speed of 50; none of it may remain once the
  // target is reached.
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
}

// A target belongs to the body's next simulated step: one set while the object is inactive waits
// for it to come back, one set before it goes inactive is dropped with its body.
TEST_F(Bodies, AMoveTargetWaitsForTheBodyOrGoesWithIt) {
  physics->setGravity({0, 0});
  enum class Order { Active, SetWhileInactive, DeactivatedAfter, ObjectDestroyedAfter };
  struct Case {
    const char* name;
    Order order;
    bool reached;
  };
  const Case cases[] = {
      {"set on a simulated body", Order::Active, true},
      {"set while the object is inactive", Order::SetWhileInactive, true},
      {"object deactivated and back before the step", Order::DeactivatedAfter, false},
      {"object destroyed before the step", Order::ObjectDestroyedAfter, false},
  };
  float x = 0;  // each case's box well away from the last, which goes only at the end of a frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 10;
    SceneObject* o = box(c.name, {x, 0}, {1, 1});
    // The reference turns false once the object is gone, which a plain pointer cannot tell. In
    // that case rb must not be touched either, hence the continue below.
    Ref<SceneObject> kept(o);
    RigidBody* rb = body(o);
    if (c.order == Order::SetWhileInactive) o->setActive(false);
    rb->movePosition({x + 1, 1});
    rb->moveRotation(30);
    switch (c.order) {
      case Order::Active: break;
      case Order::SetWhileInactive: o->setActive(true); break;
      case Order::DeactivatedAfter:
        o->setActive(false);
        // Back before any step has run, yet the body is a new one and the target went with the
        // old, so the box stays at x with no rotation.
        o->setActive(true);
        break;
      case Order::ObjectDestroyedAfter: world.runtime().destroy(o); break;
    }
    // A target that was not cleared would pull or turn the body again in the second step, or leave
    // it with speed.
    steps(2);  // the second step must not move it again
    if (c.order == Order::ObjectDestroyedAfter) {
      EXPECT_FALSE(kept);
      continue;
    }
    EXPECT_NEAR(rb->position().x, c.reached ? x + 1 : x, 1e-4f);
    EXPECT_NEAR(rb->rotation(), c.reached ? 30.0f : 0.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    world.runtime().destroy(o);
  }
}

TEST_F(Bodies, BadValuesAreRefusedBeforeTheyReachBox2D) {
  LogCapture log;
  SceneObject* o = box("Box", {0, 0}, {1, 1});
  RigidBody* rb = body(o);
  const float nan = std::nanf(""), inf = INFINITY;
  rb->setVelocity({nan, 0});
  rb->addForce({inf, 0});
  rb->addForceAtPosition({1, 0}, {nan, nan});
  // Neither a negative nor a zero mass is taken, so the mass checked below is still the default 1.
  rb->setMass(-1);
  rb->setMass(0);
  rb->setInertia(nan);
  rb->setGravityScale(inf);
  rb->moveRotation(nan);
  o->getComponent<BoxCollider>()->setSize({0, 1});
  o->getComponent<BoxCollider>()->setOffset({inf, 0});
  // This one enters through the transform rather than a physics setter, so it is caught when the
  // pose is passed on, with its own message. The object must be back at a finite position
  // afterwards.
  o->transform().setPosition({nan, 0, 0});
  steps(5);
  EXPECT_TRUE(log.contains("refused"));
  EXPECT_TRUE(log.contains("non-finite pose"));
  EXPECT_TRUE(isFinite(rb->position()));
  EXPECT_TRUE(isFinite(o->transform().position().xy()));
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 1.0f);
  EXPECT_EQ(o->getComponent<BoxCollider>()->size(), Vec2(1, 1));
  EXPECT_LT(rb->position().y, 0.0f);  // still simulated, still falling
}

TEST_F(Bodies, PhysicsKeepsFiftyStepsPerRealSecondAtEveryTimeScale) {
  TestWorld w{60.0};
  PhysicsSystem* ps = w.runtime().system<PhysicsSystem>();
  if (!ps) ps = w.runtime().addSystem(std::make_unique<PhysicsSystem>(w.runtime()));
  for (float scale : {1.0f, 0.5f, 0.2f, 0.05f}) {
    SCOPED_TRACE(scale);
    w.setTimeScale(scale);
    // The step shrinks with the time scale, which keeps the rate per real second. At 0.2, ten real
    // seconds are 2 s of game time in steps of 0.004 s: 500 again.
    Time::fixedDelta = 0.02f * scale;
    uint64_t before = ps->stepCount();
    w.advanceRealTime(10.0);
    EXPECT_NEAR(static_cast<double>(ps->stepCount() - before), 500.0, 1.0);
  }
  // The step length stays at the last case's 0.001 s, so only the frozen time keeps the count from
  // rising.
  w.setTimeScale(0);
  uint64_t frozen = ps->stepCount();
  w.advanceRealTime(1.0);
  EXPECT_EQ(ps->stepCount(), frozen);
}

// A small pile of boxes, circles and a jointed chain, stepped 2,000 times.
std::vector<Vec3> runPile() {
  TestWorld w{50.0};
  PhysicsSystem* ps = w.runtime().system<PhysicsSystem>();
  if (!ps) ps = w.runtime().addSystem(std::make_unique<PhysicsSystem>(w.runtime()));
  SceneObject* ground = w.create("Ground");
  ground->transform().setPosition({0, -1, 0});
  // Two units high and centred at -1, so the top of the ground is at height 0.
  ground->addComponent<BoxCollider>()->setSize({30, 2});
  std::vector<SceneObject*> all;
  SceneObject* previous = nullptr;
  for (int i = 0; i < 24; ++i) {
    SceneObject* o = w.create("Part" + std::to_string(i));
    // Six columns by four rows, using integer division: part 8 is in column 2 of row 1, at x =
    // -0.7 and y = 2.1.
    o->transform().setPosition({(i % 6) * 0.9f - 2.5f, 1.0f + (i / 6) * 1.1f, 0});
    o->transform().setRotation(static_cast<float>(i * 7));
    o->addComponent<RigidBody>();
    if (i % 3 == 0) o->addComponent<CircleCollider>()->setRadius(0.4f);
    else o->addComponent<BoxCollider>()->setSize({0.8f, 0.6f});
    // Joints link neighbours within a row; parts 0, 6, 12 and 18 start a new chain. Odd parts hang
    // on a hinge, even ones on a soft weld, so both joint kinds are in play.
    if (previous && i % 6 != 0) {
      if (i % 2) o->addComponent<HingeJoint>()->setConnectedBody(previous->getComponent<RigidBody>());
      else {
        auto* weld = o->addComponent<FixedJoint>();
        weld->setConnectedBody(previous->getComponent<RigidBody>());
        weld->setFrequency(6);
        weld->setDampingRatio(1);
      }
    }
    o->getComponent<RigidBody>()->setAngularVelocity(static_cast<float>(i * 13 % 50));
    previous = o;
    all.push_back(o);
  }
  w.step(2000);
  std::vector<Vec3> out;
  // The third slot carries the rotation, not a depth.
  for (SceneObject* o : all) out.push_back({o->transform().position().x, o->transform().position().y, o->transform().rotation()});
  return out;
}

// Equality is exact, with no tolerance. Any state left over from the first run, or an order that
// depends on memory addresses, would grow into a visible difference over 2,000 steps.
TEST(PhysicsDeterminism, TwoIdenticalRunsGiveIdenticalPoses) {
  std::vector<Vec3> a = runPile();
  std::vector<Vec3> b = runPile();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
    EXPECT_EQ(a[i].z, b[i].z) << i;
  }
  // Two runs could also agree on a wrong result, such as everything falling through the ground;
  // this rules that out for the first part.
  EXPECT_GT(a[0].y, -1.0f);  // the pile rests on the ground
}

TEST_F(Bodies, ASceneUnloadRebuildsTheWorldForSurvivors) {
  SceneObject* keep = box("Keeper", {0, 5}, {1, 1});
  keep->surviveLoads = true;
  body(keep)->setVelocity({2, 0});
  box("Gone", {3, 5}, {1, 1});
  steps(5);
  world.runtime().destroy(world.runtime().find("Gone"));
  steps(1);
  // Called directly, with no scene load, so only the rebuild itself is tested. The other box is
  // destroyed beforehand, as an unload would do, and must not come back.
  physics->sceneUnloaded();
  EXPECT_EQ(physics->world().GetBodyCount(), 2);  // the keeper and the world's ground anchor
  EXPECT_TRUE(body(keep)->simulated());
  EXPECT_NEAR(body(keep)->velocity().x, 2.0f, 1e-5f);
  float y = keep->transform().position().y;
  steps(1);
  // The keeper still falls, so the rebuilt body is stepped and feels gravity, not merely listed.
  EXPECT_LT(keep->transform().position().y, y);
}

TEST_F(Bodies, DebugDrawingListsCollidersAndJointsWhileOn) {
  SceneObject* a = box("A", {0, 0}, {1, 1});
  SceneObject* b = world.create("B");
  b->transform().setPosition({2, 0, 0});
  b->addComponent<RigidBody>();
  b->addComponent<CircleCollider>()->setRadius(0.5f);
  b->addComponent<HingeJoint>()->setConnectedBody(body(a));
  steps(1);
  DebugDrawing d;
  physics->collectDebugDrawing(d);
  // While drawing is off, collecting adds nothing, so the counts below come from the second call
  // alone.
  EXPECT_TRUE(d.lines.empty());
  EXPECT_TRUE(d.circles.empty());
  physics->setDebugDraw(true);
  physics->collectDebugDrawing(d);
  EXPECT_EQ(d.lines.size(), 4u + 3u);  // the box's four sides, the joint's three segments
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_NEAR(d.circles[0].radius, 0.5f, 1e-6f);
  EXPECT_NEAR(d.circles[0].center.x, 2.0f, 0.01f);
}

}  // namespace
}  // namespace tb::test
