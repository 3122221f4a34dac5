#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/fighter/BadLogic.h"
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

// The way into the first level and back out, through the real scenes and the real event
// system: in the fight Back pauses and resumes, and the pause panel's Menu leads back to the menu.
TEST(StartScreen, TheFirstLevelOpensFromTheMenuWhereBackPausesAndMenuReturns) {
  test::TestWorld world;
  EventSystem& events = EventSystem::install(world.runtime());
  BackKey* back = world.runtime().addSystem(std::make_unique<BackKey>(events));
  world.loadScene("Start");
  world.advanceRealTime(1.1);  // the menu's opening fade
  auto press = [&](const char* path) {
    SceneObject* o = world.runtime().find(path);
    ASSERT_NE(o, nullptr) << path;
    auto corners = o->getComponent<RectTransform>()->worldCorners();  // screen pixels under the overlay canvas
    Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    events.pointerDown(EventSystem::kMouse, centre);
    events.pointerUp(EventSystem::kMouse, centre);
    world.advanceRealTime(0.3);
  };
  for (const char* path : {"/Canvas/PrivacyPanel/Window/Accept", "/Canvas/Daily/Window/Panel/Close", "/Canvas/GUIStart/Play", "/Canvas/GUIContinue/Modes",
                           "/Canvas/GUISelectMode/Modes/Classic/Play", "/Canvas/GUISelect/Grid/Level1"})
    press(path);
  world.advanceRealTime(0.3);
  EXPECT_EQ(world.runtime().sceneName(), "Classic_1");
  world.advanceRealTime(7.5);  // fade-in, the missions and the countdown
  ASSERT_FALSE(BadLogic::pause);
  back->armed = true;
  world.step(2);
  EXPECT_TRUE(BadLogic::pause);
  EXPECT_EQ(Time::scale, 0.0f);
  back->armed = true;
  world.step(2);
  EXPECT_FALSE(BadLogic::pause);
  EXPECT_GT(Time::scale, 0.0f);

  back->armed = true;
  world.step(2);
  SceneObject* menu = world.runtime().find("/Match/Canvas/PausePanel/Panel/Menu");
  ASSERT_NE(menu, nullptr);
  auto mc = menu->getComponent<RectTransform>()->worldCorners();
  Vec2 at = (mc[0] + mc[2]) * 0.5f;
  events.pointerDown(EventSystem::kMouse, at);
  events.pointerUp(EventSystem::kMouse, at);
  world.step(1);
  EXPECT_EQ(world.runtime().sceneName(), "Classic_1") << "the menu loads after the fade";
  world.advanceRealTime(0.3);
  EXPECT_EQ(world.runtime().sceneName(), "Start");
}

}  // namespace
