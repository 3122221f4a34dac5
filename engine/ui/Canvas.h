#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

class Runtime;
class RectTransform;

// The root of a user-interface tree in screen space. A root canvas covers the screen: its
// object sits at the screen's centre scaled by its CanvasScaler's factor, so its widgets'
// world positions are screen pixels (origin lower-left, y up) and their local units are
// canvas units. Canvases draw above the world, ordered by sorting layer then sortingOrder;
// with drawnByCamera set a canvas takes its place among the world's sprites by the same keys.
// A canvas inside another draws with it unless overrideSorting gives it its own order.
class Canvas : public Behaviour {
 public:
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  bool drawnByCamera = false;
  bool overrideSorting = false;

  // The screen every root canvas fits, in pixels; the window keeps it current.
  static void setScreenSize(Vec2 pixels);
  static Vec2 screenSize() { return screen_; }
  static void resetForTests() { screen_ = {1920, 1080}; }

  bool isRoot() const;
  // The root canvas this canvas draws with (itself for a root or an overriding canvas).
  const Canvas& drawingCanvas() const;
  float scaleFactor() const { return scale_; }
  RectTransform& rectTransform() const;
  // Root canvases: size to the screen over the scaler's factor, centre and scale the object.
  void fitScreen(Vec2 screenPixels);

  // Enabled canvases of this runtime that draw on their own, bottom first.
  static std::vector<Canvas*> drawOrder(const Runtime& runtime);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  float scale_ = 1;
  static inline Vec2 screen_{1920, 1080};
};

}  // namespace tb
