/*
 * Converts between world, viewport and screen coordinates for an orthographic view, and picks the
 * main camera. Cameras enter a shared list when constructed and leave it when destroyed. main()
 * searches that list for one runtime's active cameras. The conversions come in inverse pairs built
 * on viewSize() or unitsPerPixel().
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace tb {
namespace {
struct Registry {
  std::vector<Camera*> list;
  uint64_t nextSerial = 1;
};
Registry& registry() {
  // Created on first use, so it exists before the first camera registers.
  static Registry r;
  return r;
}
}  // namespace

Camera::Camera() : slot_(registry().list.size()), serial_(registry().nextSerial++) { registry().list.push_back(this); }

Camera::~Camera() {
  auto& l = registry().list;
  // Erasing in place keeps creation order, which main() relies on for ties. Later cameras move
  // down one, so their slots are renumbered.
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(slot_));
  for (size_t i = slot_; i < l.size(); ++i) l[i]->slot_ = i;
}

Camera* Camera::main() {
  Runtime* rt = Runtime::current();
  return rt ? main(*rt) : nullptr;
}

Camera* Camera::main(const Runtime& runtime) {
  Camera* best = nullptr;
  auto better = [](const Camera* a, const Camera* b) {
    // The tag outranks depth: a tagged camera at depth 5 beats an untagged one at depth 0.
    bool am = a->compareTag("MainCamera"), bm = b->compareTag("MainCamera");
    if (am != bm) return am;
    return a->depth < b->depth;  // the registry is in creation order, so ties keep the first
  };
  for (Camera* c : registry().list)
    if (&c->object().runtime() == &runtime && c->isActiveAndEnabled())
      if (!best || better(c, best)) best = c;
  return best;
}

Vec3 Camera::position() const { return transform().position(); }

Vec2 Camera::viewSize() const { return viewSize(Screen::size()); }

Vec2 Camera::viewSize(Vec2 px) const {
  float h = 2.0f * orthographicSize;
  // With orthographicSize 5 and 1920x1080 pixels the view is 10 high and about 17.8 wide. A zero
  // height gives a square view.
  return {px.y > 0 ? h * px.x / px.y : h, h};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  Vec3 c = position();
  Vec2 v = viewSize();
  return {(w.x - c.x) / v.x + 0.5f, (w.y - c.y) / v.y + 0.5f, w.z - c.z};
}

Vec3 Camera::viewportToWorld(Vec3 vp) const {
  Vec3 c = position();
  Vec2 v = viewSize();
  return {c.x + (vp.x - 0.5f) * v.x, c.y + (vp.y - 0.5f) * v.y, c.z + vp.z};
}

Vec3 Camera::worldToScreen(Vec3 w) const { return worldToScreen(w, Screen::size()); }
Vec3 Camera::screenToWorld(Vec3 s) const { return screenToWorld(s, Screen::size()); }

Vec3 Camera::worldToScreen(Vec3 w, Vec2 px) const {
  Vec3 c = position();
  // Pixels per unit: 108 for size 5 at 1080 pixels high.
  float k = 1.0f / unitsPerPixel(px);
  return {(w.x - c.x) * k + px.x * 0.5f, (w.y - c.y) * k + px.y * 0.5f, w.z - c.z};
}

Vec3 Camera::screenToWorld(Vec3 s, Vec2 px) const {
  Vec3 c = position();
  float u = unitsPerPixel(px);
  return {c.x + (s.x - px.x * 0.5f) * u, c.y + (s.y - px.y * 0.5f) * u, c.z + s.z};
}

// The floor of one pixel prevents division by zero.
float Camera::unitsPerPixel(Vec2 px) const { return 2.0f * orthographicSize / std::max(px.y, 1.0f); }

}  // namespace tb

using tb::Camera;

TB_COMPONENT(Camera) {
  type.field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("backgroundColor", &Camera::backgroundColor);
}
