#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace tb {

// A push button: a press released over the same button clicks it, as does Submit while it
// has the focus. A button that is not interactable ignores presses but still covers what
// lies under it.
class Button : public Selectable {
 public:
  UIEvent<> onClick;

  // Clicks now if interactable (what a completed press does).
  void click();

  void pointerUp(Vec2 world, bool over) override;
  void submit() override { click(); }
};

}  // namespace tb
