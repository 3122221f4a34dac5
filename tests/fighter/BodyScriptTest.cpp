/*
 * Checks the push BodyScript gives its body when it touches an object with the matching tag.
 * Contacts are built by hand and passed to the script, and one physics step then turns the push
 * into a velocity that can be read.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/BodyScript.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

struct Pusher {
  // 50 steps a second, so one step lasts 0.02 s.
  test::TestWorld world{50.0};
  SceneObject* body = nullptr;
  BodyScript* script = nullptr;
  SceneObject* wall = nullptr;

  Pusher() {
    // Without gravity the script's push is the only source of speed.
    world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    body = world.create("Body");
    body->addComponent<RigidBody>()->setMass(2.0f);
    body->addComponent<BoxCollider>();
    script = body->addComponent<BodyScript>();
    script->nameTag = "platform";
    script->power = 100;
    wall = world.create("Wall");
    wall->tag = "platform";
    wall->addComponent<BoxCollider>();
    wall->transform().setPosition({3, 4, 0});
    world.step(1);
  }
  // The speed gained in one step after a contact at `point` with `contacts` points.
  Vec2 pushAfter(Vec2 point, int contacts) {
    Collision c;
    c.collider = wall->getComponent<BoxCollider>();
    c.ownCollider = body->getComponent<BoxCollider>();
    c.ownBody = body->getComponent<RigidBody>();
    c.contactCount = contacts;
    c.contacts[0].point = point;
    script->onCollisionEnter(c);
    world.step(1);
    return body->getComponent<RigidBody>()->velocity();
  }
};

TEST(BodyScript, PushesAlongFromTheContactToTheTaggedObject) {
  Pusher p;
  // The wall is 5 away from the contact, so the direction is (0.6, 0.8), and the gain is 100 *
  // 0.02 / 2 = 1.
  Vec2 v = p.pushAfter({0, 0}, 1);
  // 100 N for one 0.02 s step on 2 kg, along (3, 4) / 5.
  EXPECT_NEAR(v.x, 0.6f, 0.02f);
  EXPECT_NEAR(v.y, 0.8f, 0.02f);
}

TEST(BodyScript, IgnoresOtherTagsAndPointlessContacts) {
  Pusher p;
  // The point is filled in even here; only the count of 0 says there is none.
  EXPECT_EQ(p.pushAfter({0, 0}, 0), Vec2(0, 0)) << "a contact without points";
  p.wall->tag = "Untagged";
  EXPECT_EQ(p.pushAfter({0, 0}, 1), Vec2(0, 0));
}

}  // namespace
