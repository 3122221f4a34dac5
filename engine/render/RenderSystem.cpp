/*
 * Produces a whole frame by passing one reused Painter through a fixed sequence: scene
 * Renderables, then added drawers, then physics outlines. These calls only collect items; the
 * renderer receives them all in submit(), and present() ends the frame. Both the Renderables and
 * the drawers are walked through copies, because the code they run may change the original lists.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderable.h"
#include "engine/render/Screen.h"

namespace tb {

// painter_ is built from *renderer_, so renderer_ has to stay declared before it in the class.
RenderSystem::RenderSystem(Runtime& runtime, std::unique_ptr<Renderer2D> renderer)
    : runtime_(runtime), renderer_(std::move(renderer)), painter_(*renderer_, nullptr) {
  Screen::setSize(renderer_->width(), renderer_->height(), Screen::pixelsPerPoint());
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::current() {
  Runtime* rt = Runtime::current();
  return rt ? rt->system<RenderSystem>() : nullptr;
}

void RenderSystem::render() {
  if (active_) drawFrame();
}

void RenderSystem::drawFrame() {
  Camera* cam = Camera::main(runtime_);
  renderer_->beginFrame(cam ? cam->backgroundColor : Color::black());
  // The output size is read again each frame, before anything draws, so layout code sees the
  // current one.
  Screen::setSize(renderer_->width(), renderer_->height(), Screen::pixelsPerPoint());
  // One painter for every frame, so its buffers are not allocated again each frame.
  painter_.reset(cam);
  Painter& painter = painter_;

  // A snapshot, so that a draw that creates a Renderable cannot break the walk.
  snapshot_.assign(Renderable::all().begin(), Renderable::all().end());
  // Slots of destroyed Renderables are null, and the list spans all runtimes, so both have to be
  // filtered out here.
  for (Renderable* r : snapshot_)
    if (r && !r->destroyed() && &r->object().runtime() == &runtime_ && r->isActiveAndEnabled()) r->draw(painter);

  // A drawer removed by another during this pass is still called once more, from the copy; one
  // added now starts next frame.
  drawerSnapshot_.assign(drawers_.begin(), drawers_.end());
  for (auto& [id, fn] : drawerSnapshot_) fn(painter);

  if (PhysicsSystem* physics = runtime_.system<PhysicsSystem>(); physics && physics->debugDraw() && cam) {
    DebugDrawing dd;
    physics->collectDebugDrawing(dd);
    // World units per pixel, so the outlines stay 2 pixels thick at any zoom.
    const float px = cam->unitsPerPixel(Screen::size());
    DrawOrder top{static_cast<int>(1000), 0, false};
    for (const DebugLine& l : dd.lines) painter.worldLine(l.from, l.to, 2.0f * px, l.color, top);
    for (const DebugCircle& c : dd.circles) {
      painter.sprite(SpriteId::Ring, c.center, {2 * c.radius, 2 * c.radius}, 0, c.color, top);
      float a = c.angleDegrees * kDegToRad;
      // A spoke from the centre at the body's angle makes rotation visible, which the ring alone
      // can't show.
      painter.worldLine(c.center, c.center + Vec2{std::cos(a), std::sin(a)} * c.radius, 2.0f * px, c.color, top);
    }
  }

  renderer_->submit(painter);
  renderer_->present();
  ++frames_;
}

int RenderSystem::addDrawer(Drawer drawer) {
  // Ids count up and are not reused, so an old id can't remove a later drawer.
  int id = nextDrawer_++;
  drawers_.emplace_back(id, std::move(drawer));
  return id;
}

void RenderSystem::removeDrawer(int id) {
  // The count is read only by the assert, which vanishes when NDEBUG is defined; there an unknown
  // id is ignored.
  [[maybe_unused]] const size_t removed = std::erase_if(drawers_, [id](auto& d) { return d.first == id; });
  assert(removed == 1 && "removing a drawer that is not there");
}

}  // namespace tb
