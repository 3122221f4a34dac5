#pragma once
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITree.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

// An object named `name` under `parent` with a RectTransform placed as given.
inline RectTransform* addRect(TestWorld& world, SceneObject* parent, const char* name, Vec2 anchored, Vec2 size, Vec2 anchorMin,
                              Vec2 anchorMax, Vec2 pivot) {
  auto* r = world.create(name, parent)->addComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->sizeDelta = size;
  r->setAnchoredPosition(anchored);
  return r;
}

// A 1920 x 1080 screen with one canvas laid out for that resolution, so canvas units
// are screen pixels and the canvas centre is (960, 540).
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : events(EventSystem::install(world.runtime())) {
    Screen::setSize(1920, 1080);
    canvasObject = world.create("Canvas");
    scaler = canvasObject->addComponent<CanvasScaler>();
    canvas = canvasObject->addComponent<Canvas>();
  }

  // An object with a RectTransform under `parent` (the canvas by default).
  RectTransform* rect(const char* name, Vec2 anchored, Vec2 size, SceneObject* parent = nullptr, Vec2 anchorMin = {0.5f, 0.5f},
                      Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    return addRect(world, parent ? parent : canvasObject, name, anchored, size, anchorMin, anchorMax, pivot);
  }
  Image* image(const char* name, Vec2 anchored, Vec2 size, SceneObject* parent = nullptr) {
    return rect(name, anchored, size, parent)->object().addComponent<Image>();
  }
  // A button with an image, counting its clicks into `clicks`.
  Button* button(const char* name, Vec2 anchored, Vec2 size, int* clicks = nullptr, SceneObject* parent = nullptr) {
    Image* img = image(name, anchored, size, parent);
    auto* b = img->object().addComponent<Button>();
    if (clicks) b->onClick.addListener([clicks] { ++*clicks; });
    return b;
  }
  // Screen point of an anchored position on the 1920 x 1080 canvas.
  static Vec2 at(Vec2 anchored) { return anchored + Vec2{960, 540}; }
  void click(Vec2 screen, int pointer = EventSystem::kMouse) {
    events.pointerDown(pointer, screen);
    events.pointerUp(pointer, screen);
  }

  TestWorld world;
  EventSystem& events;
  SceneObject* canvasObject;
  CanvasScaler* scaler;
  Canvas* canvas;
};

}  // namespace tb::test
