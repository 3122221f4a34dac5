#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace tb {

// An on-screen joystick that steers one player. A finger (or a mouse drag) that goes down
// inside its region takes it; the knob follows that finger, held within `radius` of the
// base, and the axes are the knob's offset over the radius (up and right positive). With
// followFinger the base jumps to where the finger went down and returns to its anchor on
// release. Positions are fractions of the screen from the lower-left corner; the radius
// is a fraction of the screen height. Drawn over the scene (base disc and knob).
class TouchJoystick : public Renderable {
 public:
  int player = 1;
  Vec2 anchor{0.15f, 0.25f};
  float radius = 0.11f;
  Vec2 regionMin{0.0f, 0.0f};
  Vec2 regionMax{0.5f, 0.8f};
  bool followFinger = true;
  bool visible = true;
  Color baseColor{1, 1, 1, 0.16f};
  Color ringColor{1, 1, 1, 0.35f};
  Color knobColor{1, 1, 1, 0.6f};
  int sortingOrder = 900;

  TouchJoystick();
  ~TouchJoystick() override;

  // -1..1 on both axes, length at most 1.
  Vec2 value() const;
  bool isHeld() const { return held_; }
  int64_t pointerId() const { return pointer_; }
  // Screen pixels (lower-left origin).
  Vec2 basePosition() const;
  Vec2 knobPosition() const;
  float radiusPixels() const;
  // Moves the resting base to a screen position in pixels (the joystick-side option, a base
  // that follows the finger); overrides `anchor` until clearBasePosition().
  void setBasePosition(Vec2 pixels);
  void clearBasePosition() { hasRestPixels_ = false; }

  // Pointer routing (the InputSystem calls these). press returns true when it took the pointer.
  bool press(int64_t pointerId, Vec2 pixels);
  void move(int64_t pointerId, Vec2 pixels);
  void release(int64_t pointerId);
  void releaseAll();

  void onDisable() override;
  void draw(Painter& painter) override;

  // Every live joystick (all runtimes), creation order.
  static const std::vector<TouchJoystick*>& all();

 private:
  Vec2 restPixels() const;
  bool held_ = false;
  int64_t pointer_ = 0;
  Vec2 heldBase_{};
  Vec2 knob_{};
  Vec2 restOverride_{};
  bool hasRestPixels_ = false;
};

}  // namespace tb
