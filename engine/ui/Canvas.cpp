/*
 * Lays out and draws a tree of widgets in screen pixels. draw() on a root canvas first runs
 * layout(), which fits the canvas to the screen and brings sliders, rectangles and looks up to
 * date, then walks the graphics and turns each one's world corners into a painter call. Nested
 * canvases rely on the root's layout and draw by themselves only when they override sorting.
 * Enabled canvases register in one shared list, from which drawOrder() picks and sorts those of a
 * runtime. The pointer lists kept between frames hold only as long as the tree stamp is unchanged.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITree.h"

using tb::Canvas;

TB_COMPONENT(Canvas) {
  type.custom("sortingLayer",
              [](Canvas& c, const tb::Json& j, tb::BindContext&) -> std::string {
                if (!j.is_string()) return "expected a sorting layer name";
                c.sortingLayer = j.get<std::string>();
                return tb::SortingLayers::check(c.sortingLayer);
              })
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("drawnByCamera", &Canvas::drawnByCamera)
      .field("overrideSorting", &Canvas::overrideSorting)
      .field("opacity", &Canvas::opacity);
}

namespace tb {
namespace {

// A static inside the function is built on first use, so the list is ready whichever code asks for
// it first.
std::vector<Canvas*>& liveCanvases() {
  static std::vector<Canvas*> list;
  return list;
}

// A quad of world corners (lower-left, upper-left, upper-right, lower-right) as a centre,
// an unrotated size and a rotation; negative sizes mean mirrored.
struct Placement {
  Vec2 center;
  Vec2 size;
  float degrees;
};

// The width is a length and so not negative; mirroring shows in the height's sign. Corners
// (100,0), (100,50), (0,50), (0,0), mirrored in x, give right (-100,0), up (0,50) and cross -5000:
// size (100,-50) at 180 degrees, which is the same picture.
Placement place(const std::array<Vec2, 4>& c) {
  Vec2 right = c[3] - c[0], up = c[1] - c[0];
  float degrees = std::atan2(right.y, right.x) * kRadToDeg;
  float cross = right.x * up.y - right.y * up.x;
  return {(c[0] + c[2]) * 0.5f, {right.length(), cross < 0 ? -up.length() : up.length()}, degrees};
}

FontFace faceOf(const std::string& font) {
  return font.find("Bold") != std::string::npos || font.find("bold") != std::string::npos ? FontFace::Bold
                                                                                            : FontFace::Regular;
}

void drawImage(Painter& p, const Image& img, const Placement& at, float unit, DrawOrder order) {
  Color color = img.drawColor();
  auto id = Sprites::find(img.sprite);
  if (!id) {
    // Keeps the last unknown name, so one bad sprite does not log again on every frame.
    static std::string warned;
    if (warned != img.sprite) Log::warning("ui: unknown sprite \"" + img.sprite + "\" on \"" + img.object().path() + "\"");
    warned = img.sprite;
    id = SpriteId::Box;
  }
  Vec2 size{std::fabs(at.size.x), std::fabs(at.size.y)};
  // The image becomes a square on the shorter side, still centred: 200x80 is drawn as 80x80.
  if (img.preserveAspect) size.x = size.y = std::min(size.x, size.y);
  bool flipX = at.size.x < 0, flipY = at.size.y < 0;
  // A panel is drawn from a box and a radius, so its corners do not stretch with its size. The
  // call takes no angle, so a turned panel needs the painter itself turned around the centre.
  if (*id == SpriteId::RoundedPanel) {
    bool turned = std::fabs(at.degrees) > 1e-3f;
    if (turned) p.pushTransform(at.center, at.degrees);
    p.panel({at.center.x - size.x / 2, at.center.y - size.y / 2, size.x, size.y}, img.cornerRadius * unit, color, order);
    if (turned) p.popTransform();
    return;
  }
  p.quad(*id, at.center, size, at.degrees, color, order, flipX, flipY);
}

void drawText(Painter& p, const Text& t, const Placement& at, float unit, DrawOrder order) {
  if (t.text.empty()) return;
  TextStyle style;
  style.face = faceOf(t.font);
  style.pixelSize = std::max(1.f, t.fontSize * unit);
  style.color = t.drawColor();
  // Alignments count across rows of three, from top left to bottom right: 5 gives 5 % 3 = 2,
  // right, and 5 / 3 = 1, middle.
  int a = static_cast<int>(t.alignment);
  style.align = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
  style.valign = a / 3 == 0 ? TextVAlign::Top : a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
  style.wrap = t.wrap;
  style.lineSpacing = t.lineSpacing;
  Vec2 size{std::fabs(at.size.x), std::fabs(at.size.y)};
  bool turned = std::fabs(at.degrees) > 1e-3f;
  if (turned) p.pushTransform(at.center, at.degrees);
  p.text(Text::displayText(t.text), {at.center.x - size.x / 2, at.center.y - size.y / 2, size.x, size.y}, style, order);
  if (turned) p.popTransform();
}

}  // namespace

bool Canvas::isRoot() const {
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return false;
  return true;
}

// The climb starts at this canvas and stops at the nearest one that overrides sorting or is the
// root, so an overriding canvas also takes along the plain canvases inside it.
const Canvas& Canvas::drawingCanvas() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (const Canvas* c = o->getComponent<Canvas>(); c && (c->overrideSorting || c->isRoot())) return *c;
  return *this;
}

// fitScreen() sets scale_ on root canvases only, so a nested one has to read its root's.
float Canvas::scaleFactor() const {
  if (isRoot()) return scale_;
  for (SceneObject* o = object().parent(); o; o = o->parent())
    if (const Canvas* c = o->getComponent<Canvas>(); c && c->isRoot()) return c->scale_;
  return scale_;
}

// Adds the rectangle when the object has none, so even this const call can change the object.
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
  // The size is in canvas units: 1920x1080 at scale 2 gives 960x540, which the object's scale of 2
  // stretches back over the whole screen.
  r.sizeDelta = screen / scale_;
  Transform& t = transform();
  Vec3 wanted{screen.x / 2, screen.y / 2, 0};
  // Set only when different, so a canvas that already fits leaves its transform untouched from
  // frame to frame.
  if (!(t.position() == wanted)) t.setPosition(wanted);
  if (!(t.localScale() == Vec3{scale_, scale_, 1})) t.setLocalScale({scale_, scale_, 1});
  if (t.rotation() != 0) t.setRotation(0);
}

void Canvas::layout() {
  fitScreen(Screen::size());
  // The lists hold plain pointers into the tree, so they must be collected again before use
  // whenever the stamp has moved.
  if (collectedAt_ != object().treeStamp()) {
    sliders_.clear();
    rects_.clear();
    selectables_.clear();
    collectLayout(object(), nullptr);
    collectedAt_ = object().treeStamp();
  }
  // Sliders go before the rectangles, so that the fills and handles they move are placed in this
  // same pass.
  for (Slider* s : sliders_) s->updateVisuals();
  // Parents come first in the list, so each one is current before its children read it.
  for (const Laid& l : rects_)
    if (&l.rect->object() == &object()) l.rect->sync();
    else l.rect->syncUnder(l.parent);
  for (Selectable* s : selectables_) s->applyLook();
}

// An inactive object cuts off its whole subtree. Children get the rectangle of their direct parent
// alone: below an object without one they get null, not a rectangle from further up.
void Canvas::collectLayout(const SceneObject& o, const RectTransform* parentRect) {
  if (!o.activeInHierarchy()) return;
  const RectTransform* own = nullptr;
  for (auto& c : o.components()) {
    if (c->destroyed()) continue;
    if (auto* s = componentCast<Slider>(c.get())) sliders_.push_back(s);
    if (auto* r = componentCast<RectTransform>(c.get())) {
      rects_.push_back({r, parentRect});
      if (!own) own = r;
    }
    if (auto* s = componentCast<Selectable>(c.get())) selectables_.push_back(s);
  }
  for (Transform* child : o.transform().children()) collectLayout(child->object(), own);
}

const std::vector<const RectTransform*>& Canvas::clippingViewports() const {
  if (scrollRectsAt_ != object().treeStamp()) {
    scrollRects_.clear();
    object().getComponentsInChildren<ScrollRect>(scrollRects_);
    scrollRectsAt_ = object().treeStamp();
  }
  // Rebuilt on each call, because clipContent and the enabled state are read afresh while the tree
  // stamp holds. The next call overwrites the returned list, so callers should not keep it.
  viewports_.clear();
  for (ScrollRect* s : scrollRects_)
    if (s->clipContent && s->isActiveAndEnabled()) viewports_.push_back(&s->viewRect());
  return viewports_;
}

void Canvas::draw(Painter& p) {
  if (&drawingCanvas() != this) return;  // drawn by the canvas above
  // This pass also covers nested canvases, since collectLayout() does not stop at them.
  if (isRoot()) layout();
  DrawOrder order = drawnByCamera ? DrawOrder::world(sortingLayer, sortingOrder) : DrawOrder::screen(sortingOrder, sortingLayer);
  p.pushOpacity(opacity);
  const UIClip* current = nullptr;
  UIClip open;
  UITree::walk(*this, [&](Graphic& g, const UIClip& clip) {
    // Neighbouring graphics with an equal clip share one push: for clips A, A, none, A is pushed
    // once and popped before the third. open is the copy compared against, and current is null
    // until the first graphic.
    if (!(current && clip.active == open.active && clip.rect == open.rect)) {
      if (current && open.active) p.popClip();
      open = clip;
      current = &open;
      if (clip.active) p.pushClip({clip.rect.x, clip.rect.y, clip.rect.width, clip.rect.height});
    }
    Placement at = place(g.rectTransform().worldCorners());
    Vec3 s = g.transform().lossyScale();
    float unit = std::min(std::fabs(s.x), std::fabs(s.y));  // pixels per canvas unit here, pop animations included
    // Images scale by the smaller axis, so a corner radius fits both; text scales by height alone.
    if (auto* img = componentCast<Image>(&g)) drawImage(p, *img, at, unit, order);
    else if (auto* txt = componentCast<Text>(&g)) drawText(p, *txt, at, std::fabs(s.y), order);
  });
  // Closes the last clip before the opacity is popped, so the painter's stacks end as they began.
  if (current && open.active) p.popClip();
  p.popOpacity();
}

// Also done on disable and destroy. Erasing an absent entry does nothing, so any order of these
// calls leaves no dangling pointer in the list.
Canvas::~Canvas() { std::erase(liveCanvases(), this); }

void Canvas::awake() { fitScreen(Screen::size()); }

void Canvas::onEnable() {
  auto& l = liveCanvases();
  // Guards against a second entry, which would draw the canvas twice.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  fitScreen(Screen::size());
}

void Canvas::onDisable() { std::erase(liveCanvases(), this); }
void Canvas::onDestroy() { std::erase(liveCanvases(), this); }

std::vector<Canvas*> Canvas::drawOrder(const Runtime& runtime) {
  std::vector<Canvas*> out;
  drawOrder(runtime, out);
  return out;
}

void Canvas::drawOrder(const Runtime& runtime, std::vector<Canvas*>& out) {
  out.clear();
  // A strict comparison, so canvases with equal layer and order stay in the order they were
  // enabled.
  auto before = [](const Canvas* a, const Canvas* b) {
    int la = SortingLayers::indexOrDefault(a->sortingLayer), lb = SortingLayers::indexOrDefault(b->sortingLayer);
    return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
  };
  // An insertion sort: stable, in place (no buffer, unlike stable_sort), and there are few canvases.
  for (Canvas* c : liveCanvases())
    if (&c->object().runtime() == &runtime && c->isActiveAndEnabled() && (c->isRoot() || c->overrideSorting)) {
      out.push_back(c);
      // Each newcomer sinks to its place: orders 2, 0, 1 in one layer become 2, then 0 2, then 0 1
      // 2.
      for (size_t i = out.size() - 1; i > 0 && before(out[i], out[i - 1]); --i) std::swap(out[i], out[i - 1]);
    }
}

}  // namespace tb
