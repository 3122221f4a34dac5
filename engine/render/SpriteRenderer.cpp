/*
 * Turns the component's public fields into one sprite call on the painter, unless it is fully
 * transparent. Names are looked up again only when their strings change, and the JSON binding at
 * the end fills the same fields.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Painter.h"
#include "engine/render/SortingLayers.h"

namespace tb {

void SpriteRenderer::draw(Painter& painter) {
  if (sprite != resolvedName_) {
    // Stored before the lookup, so an unknown name is warned about once and not on every draw.
    resolvedName_ = sprite;
    auto id = Sprites::find(sprite);
    if (!id) Log::warning(object().path() + ": SpriteRenderer: " + Sprites::check(sprite) + "; drawing a box");
    id_ = id.value_or(SpriteId::Box);
  }
  // -2 is a value indexOrDefault never returns, so it marks a layer not yet looked up.
  if (layer_ == -2 || sortingLayer != resolvedLayerName_) {
    resolvedLayerName_ = sortingLayer;
    layer_ = SortingLayers::indexOrDefault(sortingLayer);
  }
  Color c = color;
  // Works on a copy, leaving `color` unchanged: alpha 0.5 with opacity 0.5 draws at 0.25.
  c.a *= opacity;
  if (c.a <= 0) return;
  DrawOrder order{layer_, orderInLayer, false};
  painter.sprite(id_, transform(), size, c, order, flipX, flipY);
}

}  // namespace tb

using tb::SpriteRenderer;

TB_COMPONENT(SpriteRenderer) {
  type.custom("sprite",
                [](SpriteRenderer& s, const tb::Json& j, tb::BindContext&) -> std::string {
                  if (!j.is_string()) return "expected a sprite name";
                  std::string e = tb::Sprites::check(j.get<std::string>());
                  // Assigned only after the check, so a rejected name leaves the previous one in
                  // place.
                  if (e.empty()) s.sprite = j.get<std::string>();
                  return e;
                })
      .field("color", &SpriteRenderer::color)
      .custom("sortingLayer",
              [](SpriteRenderer& s, const tb::Json& j, tb::BindContext&) -> std::string {
                if (!j.is_string()) return "expected a sorting layer name";
                std::string e = tb::SortingLayers::check(j.get<std::string>());
                if (e.empty()) s.sortingLayer = j.get<std::string>();
                return e;
              })
      .field("orderInLayer", &SpriteRenderer::orderInLayer)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("size", &SpriteRenderer::size)
      .field("opacity", &SpriteRenderer::opacity);
}
