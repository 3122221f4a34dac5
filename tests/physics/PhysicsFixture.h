/*
 * Gives physics tests a stepped world, ready-made boxes and floors, and a component that writes
 * down contact hooks. A test derives from PhysicsTest, places objects with box() and floor(), adds
 * a ContactRecorder where hooks matter, and calls steps(). The recorder stamps each line with the
 * step count of the same PhysicsSystem that the fixture holds, so a log can be compared with the
 * steps run.
 */
#pragma once
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

// Logs every contact hook as "<hook> <other object's name> @<step>".
class ContactRecorder : public Behaviour {
 public:
  std::vector<std::string> log;
  std::vector<Collision> collisions;
  std::function<void(Collision&)> onEnter;
  std::function<void(Collider&)> onTrigger;

  void onCollisionEnter(Collision& c) override {
    note("enter", c.object().name);
    // Copied before onEnter runs, so whatever the callback does to the live Collision does not
    // show in the copy.
    collisions.push_back(c);
    if (onEnter) onEnter(c);
  }
  void onCollisionStay(Collision& c) override { note("stay", c.object().name); }
  void onCollisionExit(Collision& c) override { note("exit", c.object().name); }
  void onTriggerEnter(Collider& c) override {
    note("trigger-enter", c.object().name);
    if (onTrigger) onTrigger(c);
  }
  void onTriggerStay(Collider& c) override { note("trigger-stay", c.object().name); }
  void onTriggerExit(Collider& c) override { note("trigger-exit", c.object().name); }

  // Matches from the start of a line up to a space: "enter" counts "enter Floor @1" but not
  // "trigger-enter Floor @1", and "enter Box" does not count "enter Box2 @3".
  int count(const std::string& prefix) const {
    int n = 0;
    for (auto& l : log)
      if (l.rfind(prefix + " ", 0) == 0) ++n;
    return n;
  }

 private:
  void note(const char* hook, const std::string& other) {
    // Needs a PhysicsSystem in the runtime, which the PhysicsTest constructor makes sure of.
    uint64_t step = object().runtime().system<PhysicsSystem>()->stepCount();
    log.push_back(std::string(hook) + " " + other + " @" + std::to_string(step));
  }
};

// A test world at 50 frames per second, so each frame runs exactly one physics step.
class PhysicsTest : public ::testing::Test {
 protected:
  TestWorld world{50.0};
  PhysicsSystem* physics = nullptr;

  PhysicsTest() {
    physics = world.runtime().system<PhysicsSystem>();
    // Added only when the runtime has none yet. Ownership moves to the runtime, and `physics` is
    // just a pointer to it.
    if (!physics) physics = world.runtime().addSystem(std::make_unique<PhysicsSystem>(world.runtime()));
  }

  void steps(int n) { world.step(n); }

  SceneObject* box(const std::string& name, Vec2 pos, Vec2 size, BodyType type = BodyType::Dynamic,
                   SceneObject* parent = nullptr) {
    SceneObject* o = world.create(name, parent);
    o->transform().setPosition({pos.x, pos.y, 0});
    o->addComponent<RigidBody>()->setBodyType(type);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  // A static floor without a body: its top face is at y = 0.
  SceneObject* floor(const std::string& name = "Floor", float width = 20) {
    SceneObject* o = world.create(name);
    // Positions are centres: with a height of 1, y = -0.5 puts the faces at -1 and 0. A box of
    // height 1 at y = 0.5 therefore starts out touching the floor.
    o->transform().setPosition({0, -0.5f, 0});
    o->addComponent<BoxCollider>()->setSize({width, 1});
    return o;
  }
  static RigidBody* body(SceneObject* o) { return o->getComponent<RigidBody>(); }
};

}  // namespace tb::test
