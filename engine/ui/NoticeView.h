#pragma once

namespace tb {

class Painter;
class RenderSystem;

// Draws the platform notice (Notice) over everything: white text on a dark pill near the
// bottom of the screen, fading in and out.
class NoticeView {
 public:
  static void draw(Painter& painter);
  // Adds the notice to what the render system draws each frame; returns the drawer's id.
  static int attach(RenderSystem& renderSystem);
};

}  // namespace tb
