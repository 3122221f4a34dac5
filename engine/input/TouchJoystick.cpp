/*
 * Turns one pointer's drag into a steering vector of length at most 1 and draws the stick. press
 * claims a pointer id and fixes the base for the whole hold; move and release act only for that
 * id. The raw finger position is stored, and the knob and the axes are worked out from it on each
 * call. Each instance sits in one static list from construction to destruction, which all()
 * exposes.
 */
#include "engine/input/TouchJoystick.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"

namespace tb {
namespace {
// A function-local static is built on first use, so even a joystick constructed during static
// initialisation finds the list ready.
std::vector<TouchJoystick*>& registry() {
  static std::vector<TouchJoystick*> list;
  return list;
}
}  // namespace

TouchJoystick::TouchJoystick() { registry().push_back(this); }

TouchJoystick::~TouchJoystick() {
  auto& l = registry();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<TouchJoystick*>& TouchJoystick::all() { return registry(); }

// Worked out from the screen height on each call: a radius of 0.11 on a screen 1000 pixels high
// gives 110. The floor of 1 pixel keeps value() from dividing by zero.
float TouchJoystick::radiusPixels() const { return std::max(1.0f, radius * static_cast<float>(Screen::height())); }

Vec2 TouchJoystick::restPixels() const {
  return hasRestPixels_ ? restOverride_ : Vec2::scale(anchor, Screen::size());
}

Vec2 TouchJoystick::basePosition() const { return held_ ? heldBase_ : restPixels(); }

Vec2 TouchJoystick::knobPosition() const {
  if (!held_) return restPixels();
  Vec2 d = knob_ - heldBase_;
  float r = radiusPixels();
  // Only the result is clamped, not knob_. With r at 110 and the finger 220 pixels right of the
  // base, the knob sits 110 pixels to the right.
  if (d.length() > r) d = d.normalized() * r;
  return heldBase_ + d;
}

Vec2 TouchJoystick::value() const {
  if (!held_) return {};
  Vec2 v = (knobPosition() - heldBase_) / radiusPixels();
  float l = v.length();
  // Rounding in the clamp can leave a length slightly above 1, so it is scaled back to keep the
  // promised range.
  return l > 1.0f ? v / l : v;
}

void TouchJoystick::setBasePosition(Vec2 px) {
  restOverride_ = px;
  hasRestPixels_ = true;
}

bool TouchJoystick::press(int64_t id, Vec2 px) {
  // One pointer at a time: a second finger is turned down and stays free for another taker.
  if (held_) return false;
  Vec2 s = Screen::size();
  ScreenRect region{regionMin.x * s.x, regionMin.y * s.y, (regionMax.x - regionMin.x) * s.x,
                    (regionMax.y - regionMin.y) * s.y};
  // A press on the resting base counts even outside the region.
  bool onBase = Vec2::distance(px, restPixels()) <= radiusPixels();
  if (!region.contains(px) && !onBase) return false;
  held_ = true;
  pointer_ = id;
  // A press on the resting base leaves it in place, so an off-centre touch steers at once.
  // Elsewhere in the region, followFinger puts base and knob under the finger, and the axes start
  // at zero.
  heldBase_ = followFinger && !onBase ? px : restPixels();
  knob_ = px;
  return true;
}

void TouchJoystick::move(int64_t id, Vec2 px) {
  if (held_ && pointer_ == id) knob_ = px;
}

void TouchJoystick::release(int64_t id) {
  if (held_ && pointer_ == id) held_ = false;
}

void TouchJoystick::releaseAll() { held_ = false; }

// Dropping the hold makes value() zero, and later moves of that finger are ignored until a new
// press.
void TouchJoystick::onDisable() { held_ = false; }

void TouchJoystick::draw(Painter& painter) {
  if (!visible) return;
  DrawOrder order = DrawOrder::screen(sortingOrder, "UI");
  float r = radiusPixels();
  Vec2 base = basePosition();
  auto fade = [this](Color c) {
    c.a *= opacity;
    return c;
  };
  painter.quad(SpriteId::Circle, base, {2 * r, 2 * r}, 0, fade(baseColor), order);
  painter.quad(SpriteId::Ring, base, {2 * r, 2 * r}, 0, fade(ringColor), order);
  float k = 0.9f * r;
  painter.quad(SpriteId::Circle, knobPosition(), {k, k}, 0, fade(knobColor), order);
}

}  // namespace tb

using tb::TouchJoystick;

TB_COMPONENT(TouchJoystick) {
  type.custom("player",
                [](TouchJoystick& t, const tb::Json& j, tb::BindContext&) -> std::string {
                  // The integer test comes first so that get<int> runs only on integers; 1.0 is
                  // refused as well.
                  if (!j.is_number_integer() || (j.get<int>() != 1 && j.get<int>() != 2)) return "expected 1 or 2";
                  t.player = j.get<int>();
                  return "";
                })
      .field("anchor", &TouchJoystick::anchor)
      .field("radius", &TouchJoystick::radius)
      .field("regionMin", &TouchJoystick::regionMin)
      .field("regionMax", &TouchJoystick::regionMax)
      .field("followFinger", &TouchJoystick::followFinger)
      .field("visible", &TouchJoystick::visible)
      .field("baseColor", &TouchJoystick::baseColor)
      .field("ringColor", &TouchJoystick::ringColor)
      .field("knobColor", &TouchJoystick::knobColor)
      .field("sortingOrder", &TouchJoystick::sortingOrder);
}
