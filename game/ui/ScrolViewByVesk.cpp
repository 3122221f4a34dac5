/*
 * Moves the container's y a fraction of the way to a target each frame. Within 240 units of the
 * rest position the target is that position, unless a drag is on; farther away only the limits
 * pull, and between them the list stays where it is.
 */
#include "game/ui/ScrolViewByVesk.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Time.h"

using namespace tb;

void ScrolViewByVesk::update() {
  if (!rectContainer || distance.empty()) return;
  float y = rectContainer->anchoredPosition().y;
  float rest = distance[0];
  if (std::fabs(y - rest) > 240) {
    // The target lies one unit inside the limit, so the easing crosses the limit instead of
    // creeping toward it.
    if (y < minY) LerpToBttn(minY + 1.0f);
    else if (y > maxY) LerpToBttn(maxY - 1.0f);
  } else if (!dragging) {
    LerpToBttn(rest);
  }
}

void ScrolViewByVesk::LerpToBttn(float position) {
  if (!rectContainer) return;
  Vec2 p = rectContainer->anchoredPosition();
  float t = std::clamp(Time::delta * 20, 0.0f, 1.0f);
  rectContainer->setAnchoredPosition({p.x, p.y + (position - p.y) * t});
}

TB_COMPONENT(ScrolViewByVesk) {
  type.field("rectContainer", &ScrolViewByVesk::rectContainer)
      .field("maxY", &ScrolViewByVesk::maxY)
      .field("minY", &ScrolViewByVesk::minY)
      .field("distance", &ScrolViewByVesk::distance)
      .method("StartDrag", &ScrolViewByVesk::StartDrag)
      .method("UnDrag", &ScrolViewByVesk::UnDrag);
}
