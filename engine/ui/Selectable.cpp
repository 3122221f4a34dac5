/*
 * Derives a widget's state from its flags and shows it as a tint and, for images, a swapped
 * sprite. applyLook() runs when the widget is enabled or disabled; code that changes the flags
 * otherwise has to call it for the change to show. Enabled widgets are also kept in one list,
 * which all() filters by runtime.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tb {

RectTransform& Selectable::rectTransform() const {
  RectTransform* r = object().getComponent<RectTransform>();
  if (!r) r = object().addComponent<RectTransform>();
  return *r;
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().getComponent<Graphic>();
}

// The order of the tests is the priority: a widget both pressed and hovered looks pressed, and one
// that can't be used looks disabled whatever its other flags say.
Selectable::State Selectable::state() const {
  if (!isInteractable()) return State::Disabled;
  if (pressed) return State::Pressed;
  if (hovered) return State::Highlighted;
  if (selected) return State::Selected;
  return State::Normal;
}

void Selectable::applyLook() {
  Graphic* g = graphic();
  if (!g) return;
  State s = state();
  Color c = s == State::Disabled      ? disabledColor
            : s == State::Pressed     ? pressedColor
            : s == State::Highlighted ? highlightedColor
            : s == State::Selected    ? selectedColor
                                      : normalColor;
  g->setTint(c);
  auto* image = componentCast<Image>(g);
  if (!image) return;
  const std::string& swap = s == State::Pressed ? pressedSprite : s == State::Highlighted ? highlightedSprite : "";
  if (!swap.empty()) {
    // Saved only on the first swap. Going from highlighted straight to pressed would otherwise
    // store the highlighted sprite as the one to return to.
    if (!spriteSwapped_) baseSprite_ = image->sprite;
    spriteSwapped_ = true;
    image->sprite = swap;
  } else if (spriteSwapped_) {
    image->sprite = baseSprite_;
    spriteSwapped_ = false;
  }
}

namespace {
// Shared by all runtimes and created on first use. It holds bare pointers, so a widget has to be
// erased before its memory goes; disabling, destroying and the destructor each do so, and erasing
// one already gone does nothing.
std::vector<Selectable*>& liveSelectables() {
  static std::vector<Selectable*> list;
  return list;
}
}  // namespace

std::vector<Selectable*> Selectable::all(const Runtime& runtime) {
  std::vector<Selectable*> out;
  for (Selectable* s : liveSelectables())
    if (&s->object().runtime() == &runtime) out.push_back(s);
  return out;
}

Selectable::~Selectable() { std::erase(liveSelectables(), this); }

void Selectable::awake() { rectTransform(); }

void Selectable::onEnable() {
  auto& l = liveSelectables();
  // Keeps a widget from being listed twice if it is enabled again while still in the list.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  applyLook();
}

void Selectable::onDisable() {
  std::erase(liveSelectables(), this);
  // Cleared so that the widget doesn't come back looking hovered or pressed when enabled again;
  // selected is left as it was.
  hovered = pressed = false;
  applyLook();
}

void Selectable::onDestroy() { std::erase(liveSelectables(), this); }

}  // namespace tb
