/*
 * Keeps one number within a range and moves the fill and handle rectangles to match it. Presses,
 * drags and keys all end in setValue(), which clamps, compares, redraws and only then tells the
 * listeners. The position on screen is always worked out from normalizedValue(), so direction
 * matters only where anchors are written or input is read.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using tb::Slider;
using tb::SliderDirection;

TB_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

TB_COMPONENT(Slider) {
  type.field("interactable", &Slider::interactable)
      .field("targetGraphic", &Slider::targetGraphic)
      .field("normalColor", &Slider::normalColor)
      .field("highlightedColor", &Slider::highlightedColor)
      .field("pressedColor", &Slider::pressedColor)
      .field("selectedColor", &Slider::selectedColor)
      .field("disabledColor", &Slider::disabledColor)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .custom("value",
              [](Slider& s, const tb::Json& j, tb::BindContext&) -> std::string {
                // A value loaded from content is set without notifying, so building a scene does
                // not fire onValueChanged.
                if (!j.is_number()) return "expected a number";
                s.setValueWithoutNotify(j.get<float>());
                return "";
              })
      .custom("onValueChanged",
              [](Slider& s, const tb::Json& j, tb::BindContext& ctx) { return readUIEvent(j, s.onValueChanged, ctx); });
}

namespace tb {

float Slider::clampValue(float v) const {
  // NaN or infinity would pass through or upset the clamp and rounding, so such input falls back
  // to minValue.
  if (!std::isfinite(v)) v = minValue;
  // The limits may be given in either order; std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

void Slider::setValue(float v) {
  float next = clampValue(v);
  // Compares after clamping, so dragging on past the end of the track does not notify again.
  if (next == value()) return;
  value_ = next;
  updateVisuals();
  // Comes last because a listener may destroy the slider; no member is touched after it.
  onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0;
  // Reversed limits work too: from 10 down to 0, a value of 7 gives -3 / -10 = 0.3.
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f)); }

// Writes anchors on the slider's own axis only. At 0.3 the fill spans 0 to 0.3 with the handle at
// 0.3; reversed, it spans 0.7 to 1 with the handle at 0.7.
void Slider::updateVisuals() {
  float n = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.get()) {
    set(fill->anchorMin, reversed() ? 1 - n : 0);
    set(fill->anchorMax, reversed() ? 1 : n);
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed() ? 1 - n : n;
    set(handle->anchorMin, at);
    set(handle->anchorMax, at);
  }
}

void Slider::pointerDrag(Vec2 world) {
  // The track is the handle's parent when there is a handle, else the slider itself.
  RectTransform* track = handleRect.get() ? handleRect->parentRect() : nullptr;
  // With no handle track, the fill's parent is tried before the slider's own rectangle.
  if (!track && fillRect.get()) track = fillRect->parentRect();
  if (!track) track = &rectTransform();
  track->sync();
  Vec2 local = track->transform().inverseTransformPoint(world);
  Rect r = track->rect();
  // On a track with x = -100 and width 200, a local x of 50 gives 150 / 200 = 0.75, or 0.25 once
  // reversed. A track without size gives 0 here instead of dividing by zero.
  float n = horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (reversed()) n = 1 - n;
  setNormalizedValue(n);
}

bool Slider::move(MoveDirection d) {
  bool alongAxis = horizontal() ? (d == MoveDirection::Left || d == MoveDirection::Right)
                                : (d == MoveDirection::Up || d == MoveDirection::Down);
  // A key across the axis leaves the value alone and reports false; one along it reports true even
  // when the value is already at its end.
  if (!alongAxis) return false;
  float step = wholeNumbers ? 1.f : (maxValue - minValue) * 0.1f;
  bool up = d == MoveDirection::Right || d == MoveDirection::Up;
  // On a reversed slider the Right or Up key lowers the value, so the handle still moves the way
  // the key points.
  if (reversed()) up = !up;
  setValue(value() + (up ? step : -step));
  return true;
}

}  // namespace tb
