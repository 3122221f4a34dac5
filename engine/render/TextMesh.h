#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderable.h"

namespace tb {

// Text in the world (pop-ups, labels in the arena): `characterSize` world units of font
// size times the object's y scale, turned with the object, aligned on the object's position.
class TextMesh : public Renderable {
 public:
  std::string text;
  FontFace font = FontFace::Bold;
  float characterSize = 1.0f;
  Color color = Color::white();
  TextAlign alignment = TextAlign::Center;
  TextVAlign anchor = TextVAlign::Middle;
  Color outlineColor{0, 0, 0, 0.8f};
  float outlineWidth = 0.06f;  // world units; 0 for none
  std::string sortingLayer = "Text";
  int orderInLayer = 0;

  void draw(Painter& painter) override;
};

}  // namespace tb
