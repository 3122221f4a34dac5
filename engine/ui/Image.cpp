/*
 * Registers the image's fields with the content registry, including the colour and raycast flag
 * inherited from Graphic.
 */
#include "engine/ui/Image.h"

#include "engine/content/Registry.h"

using tb::Image;

TB_COMPONENT(Image) {
  type.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("raycastTarget", &Image::raycastTarget)
      .field("cornerRadius", &Image::cornerRadius)
      .field("preserveAspect", &Image::preserveAspect);
}
