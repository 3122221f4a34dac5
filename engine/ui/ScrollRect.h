#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"

namespace tb {

class RectTransform;

enum class ScrollMovement { Unrestricted, Clamped };

// A view whose content is dragged by the pointer. A press that starts on the view or on a
// button inside it and moves beyond the event system's drag threshold becomes a drag of the
// view (the button then does not click). Begin and end of each drag are events the game
// binds; while dragging, the content's anchored position follows the pointer on the allowed
// axes. With clipContent only what lies inside the viewport is drawn and can be pressed.
class ScrollRect : public Behaviour {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Unrestricted;
  bool inertia = false;
  float decelerationRate = 0.135f;  // velocity left after one second of gliding
  bool clipContent = true;
  UIEvent<> onBeginDrag;
  UIEvent<> onEndDrag;

  bool dragging() const { return dragging_; }
  Vec2 velocity() const { return velocity_; }
  RectTransform& viewRect() const;

  // Called by the event system with world (screen) positions.
  void beginDrag(Vec2 world);
  void drag(Vec2 world);
  void endDrag();

  void awake() override;
  void lateUpdate() override;

 private:
  Vec2 toContentParent(Vec2 world) const;
  void clamp();
  bool dragging_ = false;
  Vec2 lastLocal_{};
  Vec2 velocity_{};
};

}  // namespace tb
