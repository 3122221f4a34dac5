#pragma once

namespace tb {

class EventSystem;
class Painter;
class RenderSystem;

// The visible mark of the keyboard and gamepad focus: a pulsing frame around the focused
// widget, drawn over the interface while the player steers with keys or a pad.
class FocusMark {
 public:
  static void draw(Painter& painter, const EventSystem& events);
  // Adds the mark to what the render system draws each frame; returns the drawer's id.
  static int attach(RenderSystem& renderSystem, const EventSystem& events);
};

}  // namespace tb
