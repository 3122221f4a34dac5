#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

// Presses keys during the input step of the next frame, where a real key press arrives.
struct KeyFeed : System {
  EventSystem& events;
  std::vector<EventSystem::Key> queued;
  explicit KeyFeed(EventSystem& e) : events(e) {}
  void pollInput() override {
    for (EventSystem::Key k : queued) events.keyPressed(k);
    queued.clear();
  }
};

// The real menu scene over a real store file, driven through the real event system.
class MenuTest : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    newWorld();
  }
  void TearDown() override {
    world.reset();
    LocalDate::resetForTests();
    Input::resetForTests();
    PrefsFolder::TearDown();
  }
  void newWorld() {
    world.reset();
    world = std::make_unique<TestWorld>();
    events = &EventSystem::install(world->runtime());
    keys = world->runtime().addSystem(std::make_unique<KeyFeed>(*events));
    LocalDate::set(Date{2025, 6, 11});  // after the world, which resets every process record
  }
  // Opens the store (holding `values`) and the menu, then lets its opening fade clear.
  void openMenu(const Preferences::Values& values = {}) {
    if (!values.empty()) writeText(file, Preferences::encode(values));
    ASSERT_TRUE(Preferences::open(file));
    world->loadScene("Start");
    world->advanceRealTime(1.1);
  }
  SceneObject* find(const std::string& path) { return world->runtime().find(path); }
  bool shown(const std::string& path) { return find(path) != nullptr; }
  std::string text(const std::string& path) {
    SceneObject* o = find(path);
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "<no label at " + path + ">";
  }
  // A mouse click at the middle of the object, as a player's; then the panel fade clears.
  void click(const std::string& path, double settleSeconds = 0.3) {
    SceneObject* o = find(path);
    ASSERT_NE(o, nullptr) << path << " is not shown";
    events->layout();
    auto* r = o->getComponent<RectTransform>();
    Vec2 c = r->transform().transformPoint(r->rect().center());
    events->pointerDown(EventSystem::kMouse, c);
    events->pointerUp(EventSystem::kMouse, c);
    world->advanceRealTime(settleSeconds);
  }
  void key(EventSystem::Key k, double settleSeconds = 0.05) {
    keys->queued.push_back(k);
    world->advanceRealTime(settleSeconds);
  }
  std::string focused() {
    Selectable* s = events->selected();
    return s ? s->object().path() : "";
  }

  std::unique_ptr<TestWorld> world;
  EventSystem* events = nullptr;
  KeyFeed* keys = nullptr;
};

}  // namespace tb::test
