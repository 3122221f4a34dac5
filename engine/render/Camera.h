#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

class Runtime;

// An orthographic 2D camera looking down -z at its object's position. orthographicSize is
// half the view's height in world units; the width follows the screen's shape (no
// letterbox): half width = orthographicSize * width / height. The object's rotation is
// ignored. Viewport coordinates run 0..1 from the lower-left corner of the view; screen
// coordinates are pixels from the lower-left corner (y up); z is kept as the depth from
// the camera (world z - camera z).
class Camera : public Behaviour {
 public:
  float orthographicSize = 5.0f;
  int depth = 0;  // the main camera is the lowest depth among those tagged "MainCamera", then among all
  Color backgroundColor{0.11f, 0.13f, 0.18f, 1.0f};

  Camera();
  ~Camera() override;

  // The main camera of the current runtime: enabled, active, tagged "MainCamera" preferred,
  // then the lowest depth, then the first made. Null when there is none.
  static Camera* main();
  static Camera* main(const Runtime& runtime);

  Vec3 position() const;
  // The view in world units for a screen of the given pixels (default: Screen).
  Vec2 viewSize() const;
  Vec2 viewSize(Vec2 screenPixels) const;

  Vec3 worldToViewport(Vec3 world) const;
  Vec3 viewportToWorld(Vec3 viewport) const;
  Vec3 worldToScreen(Vec3 world) const;
  Vec3 screenToWorld(Vec3 screen) const;
  // The same against an explicit screen size in pixels (tests, offscreen targets).
  Vec3 worldToScreen(Vec3 world, Vec2 screenPixels) const;
  Vec3 screenToWorld(Vec3 screen, Vec2 screenPixels) const;
  // World units per screen pixel.
  float unitsPerPixel(Vec2 screenPixels) const;

 private:
  size_t slot_;
  uint64_t serial_;
};

}  // namespace tb
