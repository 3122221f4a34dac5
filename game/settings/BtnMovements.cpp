#include "game/settings/BtnMovements.h"

#include "engine/content/Registry.h"
#include "engine/render/Tween.h"
#include "engine/ui/RectTransform.h"

using namespace tb;

void BtnMovements::onEnable() {
  constexpr float kSeconds = 1.0f;
  auto at = [this](size_t i) -> SceneObject* {
    SceneObject* o = i < btns.size() ? btns[i].get() : nullptr;
    // A panel shown in this frame is not laid out yet: place it first, so each glide starts from there.
    if (auto* r = o ? o->getComponent<RectTransform>() : nullptr) r->sync();
    return o;
  };
  if (SceneObject* o = at(0)) Tween::move(*o, {0, 125.4f, 0}, kSeconds, Ease::OutBounce, Tween::Clock::Real);
  if (SceneObject* o = at(1)) Tween::move(*o, {0, 0, 0}, kSeconds, Ease::OutBounce, Tween::Clock::Real);
  for (size_t i = 2; i < 6; ++i)
    if (SceneObject* o = at(i)) {
      Tween::scale(*o, {1, 1, 1}, kSeconds, Ease::OutBounce, Tween::Clock::Real);
      Tween::rotate(*o, 0, kSeconds, Ease::OutBounce, Tween::Clock::Real);
    }
}

TB_COMPONENT(BtnMovements) { type.field("btns", &BtnMovements::btns); }
