#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprites.h"

namespace tb {

// Draws one procedural sprite (see Sprites.h) centred on its object, `size` world units
// across times the object's world scale, tinted by `color`, ordered by sorting layer then
// orderInLayer. A negative scale mirrors like a flip.
class SpriteRenderer : public Renderable {
 public:
  std::string sprite = "box";
  Color color = Color::white();
  std::string sortingLayer = "Default";
  int orderInLayer = 0;
  bool flipX = false;
  bool flipY = false;
  Vec2 size{1, 1};  // the sprite's own width and height in world units

  void draw(Painter& painter) override;

 private:
  std::string resolvedName_;
  SpriteId id_ = SpriteId::Box;
  std::string resolvedLayerName_;
  int layer_ = -2;
};

}  // namespace tb
