#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISorting.h"

using tb::Canvas;

TB_COMPONENT(Canvas) {
  type.field("sortingLayer", &Canvas::sortingLayer)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("drawnByCamera", &Canvas::drawnByCamera)
      .field("overrideSorting", &Canvas::overrideSorting);
}

TB_PROCESS_RECORD(Canvas);

namespace tb {
namespace {
std::vector<Canvas*>& liveCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

void Canvas::setScreenSize(Vec2 pixels) {
  if (pixels.x >= 1 && pixels.y >= 1) screen_ = pixels;
}

bool Canvas::isRoot() const {
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return false;
  return true;
}

const Canvas& Canvas::drawingCanvas() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (const Canvas* c = o->getComponent<Canvas>(); c && (c->overrideSorting || c->isRoot())) return *c;
  return *this;
}

RectTransform& Canvas::rectTransform() const {
  RectTransform* r = object().getComponent<RectTransform>();
  if (!r) r = object().addComponent<RectTransform>();
  return *r;
}

void Canvas::fitScreen(Vec2 screen) {
  if (!isRoot()) return;
  const CanvasScaler* scaler = object().getComponent<CanvasScaler>();
  scale_ = scaler ? scaler->scaleFor(screen) : 1.f;
  RectTransform& r = rectTransform();
  r.anchorMin = r.anchorMax = {0, 0};
  r.pivot = {0.5f, 0.5f};
  r.sizeDelta = screen / scale_;
  Transform& t = transform();
  Vec3 wanted{screen.x / 2, screen.y / 2, 0};
  if (!(t.position() == wanted)) t.setPosition(wanted);
  if (!(t.localScale() == Vec3{scale_, scale_, 1})) t.setLocalScale({scale_, scale_, 1});
  if (t.rotation() != 0) t.setRotation(0);
}

void Canvas::awake() { fitScreen(screen_); }

void Canvas::onEnable() {
  auto& l = liveCanvases();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  fitScreen(screen_);
}

void Canvas::onDisable() { std::erase(liveCanvases(), this); }
void Canvas::onDestroy() { std::erase(liveCanvases(), this); }

std::vector<Canvas*> Canvas::drawOrder(const Runtime& runtime) {
  std::vector<Canvas*> out;
  for (Canvas* c : liveCanvases())
    if (&c->object().runtime() == &runtime && c->isActiveAndEnabled() && (c->isRoot() || c->overrideSorting))
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    int la = UISorting::layerRank(a->sortingLayer), lb = UISorting::layerRank(b->sortingLayer);
    return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
  });
  return out;
}

}  // namespace tb
