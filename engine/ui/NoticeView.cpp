/*
 * Draws the current notice, if there is one, as centred text on a rounded panel.
 */
#include "engine/ui/NoticeView.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Notice.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"

namespace tb {

void NoticeView::draw(Painter& p) {
  auto shown = Notice::current();
  if (!shown) return;
  float unit = std::min(p.width(), p.height()) / 1080.f;  // sized for the screen, as a phone's notice is
  TextStyle style;
  style.pixelSize = 34 * unit;
  style.color = {1, 1, 1, shown->alpha};
  Vec2 textSize = Painter::measureText(shown->text, style);
  // The padding is for both sides together: 35 units left and right, 18 above and below.
  Vec2 size{textSize.x + 70 * unit, textSize.y + 36 * unit};
  ScreenRect box{(p.width() - size.x) / 2, 110 * unit, size.x, size.y};
  DrawOrder top = DrawOrder::screen(INT_MAX, "UI");
  // A radius of half the height makes the ends fully round. Panel and text fade together through
  // the notice's alpha.
  p.panel(box, size.y / 2, {0.1f, 0.1f, 0.12f, 0.88f * shown->alpha}, top);
  p.text(shown->text, box, style, top);
}

int NoticeView::attach(RenderSystem& renderSystem) { return renderSystem.addDrawer(&NoticeView::draw); }

}  // namespace tb
