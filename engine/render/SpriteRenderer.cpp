#include "engine/render/SpriteRenderer.h"

#include "engine/content/Registry.h"

using tb::SpriteRenderer;

TB_COMPONENT(SpriteRenderer) {
  type.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("sortingLayer", &SpriteRenderer::sortingLayer)
      .field("orderInLayer", &SpriteRenderer::orderInLayer)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY);
}
