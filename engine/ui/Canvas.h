#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace tb {

class Runtime;
class RectTransform;
class ScrollRect;
class Selectable;
class Slider;

// The root of a user-interface tree in screen space. A root canvas covers the screen
// (Screen): its object sits at the screen's centre scaled by its CanvasScaler's factor, so
// its widgets' world positions are screen pixels (origin lower-left, y up) and their local
// units are canvas units. Canvases draw above the world, ordered by sorting layer then
// sortingOrder; with drawnByCamera set a canvas takes its place among the world's sprites
// by the same keys. A canvas inside another draws with it unless overrideSorting gives it
// its own order. Each canvas draws its whole tree, parents before children.
class Canvas : public Renderable {
 public:
  ~Canvas() override;

  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  bool drawnByCamera = false;
  bool overrideSorting = false;

  bool isRoot() const;
  // The canvas this one draws with (itself for a root or an overriding canvas).
  const Canvas& drawingCanvas() const;
  float scaleFactor() const;
  RectTransform& rectTransform() const;
  // Root canvases: size to the screen over the scaler's factor, centre and scale the object.
  void fitScreen(Vec2 screenPixels);
  // Fits the screen, moves slider fills and handles to their values, re-anchors every
  // rectangle and applies the widgets' looks: what the frame's input and drawing expect.
  // The tree is walked again only when its shape changed (SceneObject::treeStamp); a
  // rectangle whose inputs did not change is only compared.
  void layout();

  void draw(Painter& painter) override;
  // Fades of a canvas's tree act on its graphics, so the canvas itself does not fade as well.
  float fadeAlpha() const override { return 1.0f; }
  void setFadeAlpha(float) override {}

  // The clipping scroll views of the active tree, for UITree's walks: kept while the tree
  // stamp holds, filtered by their current flags on each call, into storage kept for reuse.
  const std::vector<const RectTransform*>& clippingViewports() const;

  // Enabled canvases of this runtime that draw on their own, bottom first.
  static std::vector<Canvas*> drawOrder(const Runtime& runtime);
  // The same into `out`, whose storage is reused from frame to frame.
  static void drawOrder(const Runtime& runtime, std::vector<Canvas*>& out);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  // The active tree's sliders, rectangles and selectables, parents first, into the lists below.
  void collectLayout(const SceneObject& o, const RectTransform* parentRect);

  float scale_ = 1;
  struct Laid {
    RectTransform* rect;
    const RectTransform* parent;  // the parent object's rectangle, if it has one
  };
  // Layout's lists, good while the tree stamp they were collected at holds.
  std::vector<Slider*> sliders_;
  std::vector<Laid> rects_;
  std::vector<Selectable*> selectables_;
  uint64_t collectedAt_ = 0;
  mutable std::vector<ScrollRect*> scrollRects_;
  mutable uint64_t scrollRectsAt_ = 0;
  mutable std::vector<const RectTransform*> viewports_;
};

}  // namespace tb
