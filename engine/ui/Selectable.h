#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace tb {

class Graphic;
class Runtime;
class RectTransform;

enum class MoveDirection { Left, Right, Up, Down };

// A widget the player can press or focus with keys: the base of Button and Slider. Its
// look follows its state by tinting targetGraphic (by default the Graphic on its object)
// and, when given, swapping that graphic's sprite.
class Selectable : public Behaviour {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  ~Selectable() override;

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
  Color pressedColor{0.7f, 0.7f, 0.7f, 1};
  Color selectedColor{0.9f, 0.9f, 0.9f, 1};
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.5f};
  std::string highlightedSprite;  // empty: keep the graphic's own
  std::string pressedSprite;

  // Interactable, enabled and in an active object.
  bool isInteractable() const { return interactable && isActiveAndEnabled(); }
  State state() const;
  RectTransform& rectTransform() const;
  Graphic* graphic() const;

  // What the event system tells it; widgets override what they do with it.
  virtual void pointerDown(Vec2 /*world*/) {}
  virtual void pointerDrag(Vec2 /*world*/) {}
  virtual void pointerUp(Vec2 /*world*/, bool /*over*/) {}
  virtual void submit() {}
  // Keys while focused; true when the widget used the key itself instead of moving focus.
  virtual bool move(MoveDirection) { return false; }
  // Sliders follow the pointer from the press on; other widgets let a scroll view take drags.
  virtual bool dragsItself() const { return false; }

  // Applies the look for the current state to the target graphic.
  void applyLook();

  // Enabled selectables of this runtime, in the order they were enabled.
  static std::vector<Selectable*> all(const Runtime& runtime);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // State kept by the event system.
  bool hovered = false;
  bool pressed = false;
  bool selected = false;

 private:
  std::string baseSprite_;
  bool spriteSwapped_ = false;
};

}  // namespace tb
