#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer2D.h"

namespace tb {

class Runtime;

// Draws the runtime's scene in the render phase of each frame: clears to the main camera's
// background colour, lets every active Renderable and every added drawer paint, adds the
// physics debug outlines when the physics system has them on, then submits and presents.
// Created by the app for window and screenshot runs and by tests that render; headless runs
// without a screenshot have none.
class RenderSystem : public System {
 public:
  RenderSystem(Runtime& runtime, std::unique_ptr<Renderer2D> renderer);
  ~RenderSystem() override;

  // The current runtime's render system, or null.
  static RenderSystem* current();

  void render() override;
  // Draws one frame now (render() calls it when active).
  void drawFrame();
  // When inactive, render() draws nothing (a screenshot run draws only its last frame).
  void setActive(bool active) { active_ = active; }
  bool active() const { return active_; }

  Renderer2D& renderer() { return *renderer_; }
  const RenderStats& stats() const { return renderer_->stats(); }
  uint64_t framesDrawn() const { return frames_; }

  // Drawers outside the scene (overlays, debug views); called after the Renderables.
  using Drawer = std::function<void(Painter&)>;
  int addDrawer(Drawer drawer);
  void removeDrawer(int id);

 private:
  Runtime& runtime_;
  std::unique_ptr<Renderer2D> renderer_;
  Painter painter_;
  std::vector<std::pair<int, Drawer>> drawers_;
  std::vector<std::pair<int, Drawer>> drawerSnapshot_;  // a drawer may add or remove drawers
  std::vector<class Renderable*> snapshot_;
  int nextDrawer_ = 1;
  bool active_ = true;
  uint64_t frames_ = 0;
};

}  // namespace tb
