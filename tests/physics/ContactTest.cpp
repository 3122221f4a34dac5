/*
 * Checks which components hear that two colliders touch or overlap, and on which step. The tests
 * place boxes by hand, advance the simulation a set number of steps, then compare what recorder
 * components logged, or a small tally counted, with the counts those steps should give. The first
 * step of contact reports an enter, later ones report stays, and separation reports an exit. Later
 * tests change the world between steps or from inside a handler and check how delivery adapts.
 * Cases that share the fixture's world destroy their objects and step once before the next case;
 * the others build a world per case.
 */
#include "tests/physics/PhysicsFixture.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace tb::test {
namespace {

using Contacts = PhysicsTest;

TEST_F(Contacts, EnterOnceThenStayEveryLaterStepThenExitOnce) {
  struct Case {
    const char* name;
    bool trigger;
  };
  for (Case c : {Case{"collision", false}, Case{"trigger", true}}) {
    SCOPED_TRACE(c.name);
    // A box resting on a floor, or floating inside a trigger zone.
    SceneObject* zone = floor(std::string("Zone-") + c.name);
    zone->getComponent<BoxCollider>()->setTrigger(c.trigger);
    SceneObject* b = box(std::string("Box-") + c.name, {0, c.trigger ? -0.5f : 0.5f}, {1, 1});
    // A trigger does not hold the box up, so with gravity on it would sink out of the zone instead
    // of staying inside it.
    if (c.trigger) body(b)->setGravityScale(0);
    auto* rec = b->addComponent<ContactRecorder>();
    std::string enter = c.trigger ? "trigger-enter" : "enter";
    std::string stay = c.trigger ? "trigger-stay" : "stay";
    std::string exit = c.trigger ? "trigger-exit" : "exit";

    // The fixture's step counter runs on through both cases, so the expected number is read here
    // rather than taken as 1. The first case uses 30 + 5 + 1 steps, so the second starts 36 later.
    uint64_t first = physics->stepCount() + 1;
    steps(30);
    // Must stop the test on failure, because log.front() below needs a log that is not empty.
    ASSERT_EQ(rec->count(enter), 1) << ::testing::PrintToString(rec->log);
    EXPECT_EQ(rec->log.front(), enter + " " + zone->name + " @" + std::to_string(first));
    EXPECT_EQ(rec->count(stay), 29);
    // Entry i belongs to step first + i, so a skipped, doubled or late stay breaks the match. With
    // first = 1, log[29] must end in @30.
    for (size_t i = 1; i < rec->log.size(); ++i)
      EXPECT_EQ(rec->log[i], stay + " " + zone->name + " @" + std::to_string(first + i));

    // Lifts the box so far that five steps cannot bring it back. The stay count must remain 29, so
    // the step that ends the contact reports an exit in place of a stay.
    body(b)->setPosition({0, 10});
    steps(5);
    EXPECT_EQ(rec->count(exit), 1);
    EXPECT_EQ(rec->count(stay), 29);
    EXPECT_EQ(rec->count(enter), 1);
    world.runtime().destroy(b);
    world.runtime().destroy(zone);
    // Lets the destruction take effect, so that the old zone is gone before the next case puts its
    // own in the same place.
    steps(1);
  }
}

TEST_F(Contacts, BothSidesHearWithMirroredNormalsAndTheSamePoint) {
  SceneObject* a = box("A", {0, 0}, {1, 1});
  // B's left face is at x = 1.0 and A's right face at 0.5, so A has a gap of 0.5 to close before
  // they touch.
  SceneObject* b = box("B", {1.5f, 0}, {1, 1});
  for (auto* o : {a, b}) body(o)->setGravityScale(0);
  body(a)->setVelocity({3, 0});
  auto* ra = a->addComponent<ContactRecorder>();
  auto* rb = b->addComponent<ContactRecorder>();
  // Stops at the step of first contact, so each recorder should hold exactly one collision. The
  // limit of 50 ends the loop if the boxes never meet.
  for (int i = 0; i < 50 && ra->collisions.empty(); ++i) steps(1);
  ASSERT_EQ(ra->collisions.size(), 1u);
  ASSERT_EQ(rb->collisions.size(), 1u);
  const Collision& ca = ra->collisions[0];
  const Collision& cb = rb->collisions[0];
  EXPECT_EQ(ca.collider->object().name, "B");
  EXPECT_EQ(cb.collider->object().name, "A");
  EXPECT_EQ(ca.body, body(b));
  EXPECT_EQ(ca.ownBody, body(a));
  EXPECT_GT(ca.contactCount, 0);
  EXPECT_EQ(ca.contactCount, cb.contactCount);
  EXPECT_EQ(ca.point(0), cb.point(0));
  // 0.5 is A's face at the start and 0.25 is half the gap. The tolerance accepts 0.45 to 1.05,
  // which takes in x = 1.0, where the faces actually meet.
  EXPECT_NEAR(ca.point(0).x, 0.5f + 0.25f, 0.3f);  // between the two faces
  EXPECT_NEAR(ca.normal.x, 1.0f, 1e-4f);            // from A toward B
  EXPECT_EQ(cb.normal, -ca.normal);
  // Seen from A this is B's velocity minus A's, 0 - 3 = -3 at the approach; the bound of -1 leaves
  // room for solver effects.
  EXPECT_LT(ca.relativeVelocity.x, -1.0f);  // B approaches A
  EXPECT_EQ(cb.relativeVelocity, -ca.relativeVelocity);
}

TEST_F(Contacts, ReachTheColliderObjectAndTheBodyObjectOnly) {
  floor();
  SceneObject* root = world.create("Fighter");
  root->transform().setPosition({0, 1, 0});
  root->addComponent<RigidBody>();
  SceneObject* foot = world.create("Foot", root);
  // The foot has no offset from the root, so its box starts centred at y = 1 and drops 0.5 before
  // it lands.
  foot->addComponent<BoxCollider>()->setSize({1, 1});
  // Belongs to the same body's hierarchy but carries neither the collider nor the body, so it must
  // hear nothing.
  SceneObject* sibling = world.create("Other", root);
  auto* atRoot = root->addComponent<ContactRecorder>();
  auto* atFoot = foot->addComponent<ContactRecorder>();
  auto* atSibling = sibling->addComponent<ContactRecorder>();
  // Sits on the same object as atFoot, which does hear the contact, so its empty log comes from
  // being disabled.
  auto* disabled = foot->addComponent<ContactRecorder>();
  disabled->setEnabled(false);
  SceneObject* inactiveHolder = world.create("Inactive", foot);
  auto* inactive = inactiveHolder->addComponent<ContactRecorder>();
  inactiveHolder->setActive(false);

  EXPECT_EQ(foot->getComponent<BoxCollider>()->attachedBody(), body(root));
  steps(60);
  EXPECT_EQ(atFoot->count("enter"), 1);
  EXPECT_EQ(atRoot->count("enter"), 1);
  // Log entries include the step number, so equal logs mean both objects heard the same events on
  // the same steps and in the same order.
  EXPECT_EQ(atRoot->log, atFoot->log);
  EXPECT_TRUE(atSibling->log.empty());
  EXPECT_TRUE(disabled->log.empty());
  EXPECT_TRUE(inactive->log.empty());
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.05f);  // the body rests on the foot's box
}

TEST_F(Contacts, HandlersMayChangeTheWorld) {
  enum class Action { DestroyOther, DestroySelf, DeactivateSelf, DeactivateOther, ChangeLayer, AddJoint, DisableCollider };
  struct Case {
    const char* name;
    Action action;
    bool boxesFall;  // the ground stops holding the boxes up
  };
  const Case cases[] = {{"destroy other", Action::DestroyOther, true},
                        {"destroy self", Action::DestroySelf, false},
                        {"deactivate self", Action::DeactivateSelf, false},
                        {"deactivate other", Action::DeactivateOther, true},
                        {"change layer", Action::ChangeLayer, false},
                        {"add joint", Action::AddJoint, false},
                        {"disable collider", Action::DisableCollider, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case keeps one action's leftovers, such as a destroyed ground or added
    // joints, out of the next.
    TestWorld w{50.0};
    auto* ps = w.runtime().system<PhysicsSystem>();
    if (!ps) ps = w.runtime().addSystem(std::make_unique<PhysicsSystem>(w.runtime()));
    SceneObject* ground = w.create("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<RigidBody>()->setBodyType(BodyType::Static);
    ground->addComponent<BoxCollider>()->setSize({20, 1});
    // Refs rather than raw pointers, since the test must be able to ask afterwards whether a box
    // still exists.
    std::vector<Ref<SceneObject>> boxes;
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = w.create("Box" + std::to_string(i));
      // Bottoms start 0.1 above the ground, so contact begins during stepping, when the handlers
      // are in place. Centres 1.2 apart leave 0.2 between boxes of width 1; if they touched each
      // other, they would add calls beyond the three expected.
      o->transform().setPosition({i * 1.2f, 0.6f, 0});
      o->addComponent<RigidBody>();
      o->addComponent<BoxCollider>()->setSize({1, 1});
      boxes.emplace_back(o);
      auto* r = o->addComponent<ContactRecorder>();
      // The handler runs long after this loop iteration, so o is captured by value; calls and w
      // outlive the stepping and can be held by reference.
      r->onEnter = [&, o, a = c.action](Collision& hit) {
        ++calls;
        SceneObject* other = &hit.object();
        switch (a) {
          case Action::DestroyOther: w.runtime().destroy(other); break;
          case Action::DestroySelf: w.runtime().destroy(o); break;
          case Action::DeactivateSelf: o->setActive(false); break;
          case Action::DeactivateOther: other->setActive(false); break;
          case Action::ChangeLayer: o->setLayer(Layers::index("Player1")); break;
          case Action::AddJoint: o->addComponent<FixedJoint>()->setConnectedBody(hit.body); break;
          case Action::DisableCollider: hit.collider->setEnabled(false); break;
        }
      };
    }
    w.step(100);
    // The boxes start level and land together, so the second and third enter must still arrive
    // after the first handler has destroyed or deactivated the ground. The count also shows that
    // no action makes a contact enter twice.
    EXPECT_EQ(calls, 3);
    for (auto& b : boxes) {
      if (c.action == Action::DestroySelf) {
        EXPECT_FALSE(b);
        continue;
      }
      ASSERT_TRUE(b);
      float y = b->transform().position().y;
      EXPECT_TRUE(std::isfinite(y));
      if (c.action == Action::DeactivateSelf) {
        EXPECT_FALSE(b->activeInHierarchy());
      } else if (c.boxesFall) {
        EXPECT_LT(y, -5.0f);
      } else {
        EXPECT_NEAR(y, 0.5f, 0.05f);
      }
    }
    if (c.action == Action::AddJoint) {
      // One joint per box, each made inside a contact handler and still present after the
      // remaining steps.
      EXPECT_EQ(ps->world().GetJointCount(), 3);
    }
  }
}

TEST_F(Contacts, ContactsOfADestroyedObjectEndForTheOtherSide) {
  floor();
  SceneObject* b = box("Box", {0, 0.5f}, {1, 1});
  auto* floorRec = world.runtime().find("Floor")->addComponent<ContactRecorder>();
  steps(5);
  ASSERT_EQ(floorRec->count("enter"), 1);
  world.runtime().destroy(b);
  steps(3);
  // The box is gone before anyone could hear its exit; the floor just stops hearing stays.
  int stays = floorRec->count("stay");
  // Three more steps would add three stays if the contact were still being reported.
  steps(3);
  EXPECT_EQ(floorRec->count("stay"), stays);
  EXPECT_EQ(physics->contactRecordCount(), 0u);
}

// Counts the stays it hears into a count that outlives it; `then` runs after each one.
class StayTally : public Behaviour {
 public:
  // Must be set before the first stay arrives, because heard() writes through it without a check.
  int* stays = nullptr;
  std::function<void()> then;
  void onCollisionStay(Collision&) override { heard(); }
  void onTriggerStay(Collider&) override { heard(); }

 private:
  void heard() {
    // Counts before calling then, so a stay whose handler disables or adds something is itself
    // included.
    ++*stays;
    if (then) then();
  }
};

TEST_F(Contacts, ListenersFollowChangesMadeWhileAContactLasts) {
  // A fighter's body at the root with its foot as a child collider, touching a floor or
  // floating in a trigger zone; the change comes after five steps of contact.
  struct Scene {
    SceneObject *root, *foot, *zone, *other;  // `other`: a body without colliders of its own
    ContactRecorder *atRoot, *atFoot, *atZone;
    StayTally* spare;  // on the foot
    int spareStays = 0, addedStays = 0;
    StayTally* add(SceneObject* o) {
      auto* t = o->addComponent<StayTally>();
      t->stays = &addedStays;
      return t;
    }
  };
  enum class Change {
    AddOnCollider, AddOnBody, AddFromHandler, DestroyListener, DisableListener,
    DisableCollider, HandlerDisablesOther, FootMovesToAnotherBody, MuteListener, UnmuteFromHandler,
    MuteFootSide, MuteEnterOnly
  };
  struct Case {
    const char* name;
    Change change;
    // Over the five steps after the change:
    int added, spare, atRoot, atFoot;  // stays heard (the first three by listeners that stayed)
    // Totals for the whole run, unlike the stay columns, which are differences; the contact is
    // unbroken before the change, so both start from zero.
    int footExits, zoneExits;
  };
  const Case cases[] = {
      {"listener added on the collider's object", Change::AddOnCollider, 5, 5, 5, 5, 0, 0},
      {"listener added on the body's object", Change::AddOnBody, 5, 5, 5, 5, 0, 0},
      // Added during the first step's delivery to the foot, so it hears from the second.
      {"listener added by a stay handler", Change::AddFromHandler, 4, 5, 5, 5, 0, 0},
      {"listener destroyed", Change::DestroyListener, 0, 0, 5, 5, 0, 0},
      {"listener disabled", Change::DisableListener, 0, 0, 5, 5, 0, 0},
      {"foot collider disabled", Change::DisableCollider, 0, 0, 0, 0, 1, 1},
      {"stay handler disables the zone's collider", Change::HandlerDisablesOther, 0, 1, 1, 1, 1, 1},
      // The old body's object stops hearing the foot once the foot moves with another body.
      {"the foot moved under another body", Change::FootMovesToAnotherBody, 0, 5, 0, 5, 0, 0},
      {"listener muted its stays", Change::MuteListener, 0, 0, 5, 5, 0, 0},
      // Unmuted during the first step's delivery to the foot, so it hears from the second.
      {"muted listener unmuted by a stay handler", Change::UnmuteFromHandler, 5, 4, 5, 5, 0, 0},
      // Nobody on the foot's side wants stays, but the zone still hears its own.
      {"every listener of the foot muted its stays", Change::MuteFootSide, 0, 0, 0, 0, 0, 0},
      {"listener muted only its enters", Change::MuteEnterOnly, 0, 5, 5, 5, 0, 0},
  };
  for (bool trigger : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (trigger ? " (trigger)" : " (collision)"));
      TestWorld w{50.0};
      if (!w.runtime().system<PhysicsSystem>()) w.runtime().addSystem(std::make_unique<PhysicsSystem>(w.runtime()));
      Scene s;
      s.zone = w.create("Zone");
      s.zone->transform().setPosition({0, -0.5f, 0});
      s.zone->addComponent<BoxCollider>()->setSize({20, 1});
      s.zone->getComponent<BoxCollider>()->setTrigger(trigger);
      s.root = w.create("Fighter");
      s.root->transform().setPosition({0, trigger ? -0.5f : 0.5f, 0});
      s.root->addComponent<RigidBody>()->setGravityScale(trigger ? 0.0f : 1.0f);
      s.foot = w.create("Foot", s.root);
      s.other = w.create("Other");
      // Placed exactly where the root is, so the foot keeps its place in the zone when it is moved
      // under this object.
      s.other->transform().setPosition(s.root->transform().position());
      s.other->addComponent<RigidBody>()->setGravityScale(0);
      s.foot->addComponent<BoxCollider>()->setSize({1, 1});
      s.atRoot = s.root->addComponent<ContactRecorder>();
      s.atFoot = s.foot->addComponent<ContactRecorder>();
      s.atZone = s.zone->addComponent<ContactRecorder>();
      s.spare = s.foot->addComponent<StayTally>();
      s.spare->stays = &s.spareStays;
      w.step(5);
      const std::string stay = trigger ? "trigger-stay" : "stay", exit = trigger ? "trigger-exit" : "exit";
      const uint16_t staysOnly = hook::CollisionStay | hook::TriggerStay;
      // Five steps give one enter and four stays. This confirms an established contact before the
      // change is applied.
      ASSERT_EQ(s.atFoot->count(stay), 4) << ::testing::PrintToString(s.atFoot->log);

      switch (c.change) {
        case Change::AddOnCollider: s.add(s.foot); break;
        case Change::AddOnBody: s.add(s.root); break;
        case Change::AddFromHandler:
          s.spare->then = [&s] {
            s.add(s.root);
            // Clearing the callback makes it add a single listener. If it ran on each of the five
            // steps, the added ones would hear 4 + 3 + 2 + 1 = 10 stays instead of 4.
            s.spare->then = nullptr;
          };
          break;
        case Change::DestroyListener: w.runtime().destroy(s.spare); break;
        case Change::DisableListener: s.spare->setEnabled(false); break;
        case Change::DisableCollider: s.foot->getComponent<BoxCollider>()->setEnabled(false); break;
        case Change::HandlerDisablesOther:
          s.spare->then = [&s] { s.zone->getComponent<BoxCollider>()->setEnabled(false); };
          break;
        case Change::FootMovesToAnotherBody:
          s.root->getComponent<RigidBody>()->setGravityScale(0);  // the root keeps still without its foot
          // The foot's collider now belongs to this body, so in the collision case it needs
          // gravity to keep resting on the floor.
          s.other->getComponent<RigidBody>()->setGravityScale(trigger ? 0.0f : 1.0f);
          s.foot->transform().setParent(&s.other->transform());
          break;
        case Change::MuteListener: s.spare->muteContactHooks(staysOnly); break;
        case Change::UnmuteFromHandler:
          s.spare->muteContactHooks(staysOnly);
          // The argument replaces the whole mask, so 0 unmutes everything. The callback repeats on
          // later steps with no further effect.
          s.add(s.foot)->then = [&s] { s.spare->muteContactHooks(0); };
          break;
        case Change::MuteFootSide:
          for (Component* muted : std::initializer_list<Component*>{s.spare, s.atFoot, s.atRoot})
            muted->muteContactHooks(staysOnly);
          break;
        case Change::MuteEnterOnly: s.spare->muteContactHooks(hook::CollisionEnter | hook::TriggerEnter); break;
      }
      // Taken after the change but before another step, so the differences below cover just the
      // next five steps. addedStays needs no baseline, as it starts at zero.
      const int spareBefore = s.spareStays, rootBefore = s.atRoot->count(stay), footBefore = s.atFoot->count(stay),
                zoneBefore = s.atZone->count(stay);
      w.step(5);
      EXPECT_EQ(s.addedStays, c.added);
      EXPECT_EQ(s.spareStays - spareBefore, c.spare);
      EXPECT_EQ(s.atRoot->count(stay) - rootBefore, c.atRoot) << ::testing::PrintToString(s.atRoot->log);
      EXPECT_EQ(s.atFoot->count(stay) - footBefore, c.atFoot) << ::testing::PrintToString(s.atFoot->log);
      EXPECT_EQ(s.atFoot->count(exit), c.footExits);
      EXPECT_EQ(s.atZone->count(exit), c.zoneExits);
      // The zone hears what the foot hears, unless its side stopped first.
      if (c.change == Change::MuteFootSide) {
        EXPECT_EQ(s.atZone->count(stay) - zoneBefore, 5);
      } else if (c.change != Change::HandlerDisablesOther) {
        // Compares totals over both halves: 4 + 5 = 9 where contact lasts, and 4 on each side when
        // the foot's collider was disabled.
        EXPECT_EQ(s.atZone->count(stay), s.atFoot->count(stay));
      }
    }
  }
}

}  // namespace
}  // namespace tb::test
