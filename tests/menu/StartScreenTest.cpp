#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// Presses Back during the input step of the next frame, where a real key press arrives.
struct BackKey : System {
  EventSystem& events;
  bool armed = false;
  explicit BackKey(EventSystem& e) : events(e) {}
  void pollInput() override {
    if (armed) events.keyPressed(EventSystem::Key::Back);
    armed = false;
  }
};

// The way into the arena and back out, through the real scenes and the real event system.
TEST(StartScreen, FightOpensTheArenaAndBackReturns) {
  test::TestWorld world;
  EventSystem& events = EventSystem::install(world.runtime());
  BackKey* back = world.runtime().addSystem(std::make_unique<BackKey>(events));
  world.loadScene("Start");
  world.step(2);
  SceneObject* fight = world.runtime().find("/Canvas/Fight");
  ASSERT_NE(fight, nullptr);
  auto* rect = fight->getComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);
  auto corners = rect->worldCorners();  // screen pixels under the overlay canvas
  Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  events.pointerDown(EventSystem::kMouse, centre);
  events.pointerUp(EventSystem::kMouse, centre);
  world.step(1);
  EXPECT_EQ(world.runtime().sceneName(), "Sandbox");
  world.step(5);
  back->armed = true;
  world.step(2);
  EXPECT_EQ(world.runtime().sceneName(), "Start");
}

}  // namespace
