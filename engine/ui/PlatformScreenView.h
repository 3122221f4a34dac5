#pragma once
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace tb {

class RenderSystem;

// Draws the full-screen platform screens over the game (the house video of the local ad
// networks, the game service's leaderboard screen) and takes the input while one shows: the
// close button, Escape or Enter close it, every other press is swallowed.
class PlatformScreenView {
 public:
  static void draw(Painter& painter);
  static int attach(RenderSystem& renderSystem);

  // Whether a platform screen covers the game now.
  static bool covering();
  // The close button of the screen shown, in screen pixels, for a picture of this size.
  static ScreenRect closeButton(float width, float height);
  // A press at `screen` while a screen covers the game: closes it when on the close button.
  // False when no screen covers the game (the press is the game's).
  static bool press(Vec2 screen);
  // Back or Submit close the screen shown; false when none shows.
  static bool closeByKey();
};

}  // namespace tb
