/*
 * Draws a string at its object's place in the world and binds its settings to content. draw()
 * builds one worldText call from the transform, the text fields and the opacity, keeping nothing
 * between calls, so a changed field shows at the next draw. The binding fills the same fields by
 * name.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ContentNames.h"
#include "engine/render/SortingLayers.h"

namespace tb {

void TextMesh::draw(Painter& painter) {
  if (text.empty() || !painter.camera()) return;
  const Transform& t = transform();
  // The absolute value keeps the size positive when a negative y scale flips the object.
  float size = characterSize * std::fabs(t.lossyScale().y);
  float pixelsPerUnit = 1.0f / painter.camera()->unitsPerPixel({static_cast<float>(painter.width()),
                                                                 static_cast<float>(painter.height())});
  TextStyle style;
  style.face = font;
  style.color = color;
  style.color.a *= opacity;
  style.align = alignment;
  style.valign = anchor;
  style.outlineColor = outlineColor;
  style.outlineColor.a *= opacity;
  // World units become pixels through the camera's zoom: width 0.06 at y scale 2 and 50 pixels per
  // unit gives 6.
  style.outlinePixels = outlineWidth * std::fabs(t.lossyScale().y) * pixelsPerUnit;
  painter.worldText(text, t.position().xy(), size, style, DrawOrder::world(sortingLayer, orderInLayer), t.rotation());
}

}  // namespace tb

using tb::TextMesh;

TB_COMPONENT(TextMesh) {
  type.field("text", &TextMesh::text)
      .field("font", &TextMesh::font)
      .field("characterSize", &TextMesh::characterSize)
      .field("color", &TextMesh::color)
      .field("alignment", &TextMesh::alignment)
      .field("anchor", &TextMesh::anchor)
      .field("outlineColor", &TextMesh::outlineColor)
      .field("outlineWidth", &TextMesh::outlineWidth)
      .custom("sortingLayer",
              [](TextMesh& m, const tb::Json& j, tb::BindContext&) -> std::string {
                if (!j.is_string()) return "expected a sorting layer name";
                // An empty result means the name is accepted; otherwise the message is returned
                // and the old layer stays.
                std::string e = tb::SortingLayers::check(j.get<std::string>());
                if (e.empty()) m.sortingLayer = j.get<std::string>();
                return e;
              })
      .field("orderInLayer", &TextMesh::orderInLayer);
}
