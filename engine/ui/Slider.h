#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace tb {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue picked by pressing or dragging along the slider
// (the value jumps to the press and follows the drag) or with the keys while focused
// (a tenth of the range per press, or 1 for whole numbers). The fill rectangle stretches
// from the start to the value; the handle sits at the value.
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  float value() const { return clampValue(value_); }
  // Clamps (and rounds for whole numbers); listeners hear of a change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float n);

  // Moves the fill and handle to the value (the UI does it each frame).
  void updateVisuals();

  void pointerDown(Vec2 world) override { pointerDrag(world); }
  void pointerDrag(Vec2 world) override;
  bool move(MoveDirection d) override;
  bool dragsItself() const override { return true; }

 private:
  float clampValue(float v) const;
  bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float value_ = 0;
};

}  // namespace tb
