/*
 * PlayEffect picks a target and raises playEffect; update then steps the main camera toward it
 * each frame and, on arrival, puts it back at From. A call during a dash redirects it from where
 * the camera is.
 */
#include "game/fx/EffectFadeCamera.h"

#include <cassert>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"

using namespace tb;

void EffectFadeCamera::start() {
  if (!camMain) camMain = Camera::main(object().runtime());
  Instance = this;
}

void EffectFadeCamera::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void EffectFadeCamera::PlayEffect(int index) {
  assert(index >= 0 && index < static_cast<int>(To.size()) && "PlayEffect: index 0 or 1");
  // Keeps a bad index from reading outside To where the assert is compiled out.
  if (index < 0 || index >= static_cast<int>(To.size())) return;
  target = To[static_cast<size_t>(index)];
  playEffect = true;
}

// A distance per frame, not per second: the dash takes the same frames at any speed.
void EffectFadeCamera::update() {
  if (!playEffect || !camMain) return;
  Transform& t = camMain->transform();
  const Vec3 at = t.position();
  const Vec3 d = target - at;
  const float distance = d.length();
  // With duration 1 and 4 units to go, the camera moves a quarter of the way; with 0.5 to go it
  // lands on the target instead of overshooting.
  t.setPosition(distance <= duration ? target : at + d * (duration / distance));
  if (Vec3::distance(t.position(), target) <= 0.1f) {
    playEffect = false;
    t.setPosition(From);
  }
}

TB_COMPONENT(EffectFadeCamera) {
  type.field("camMain", &EffectFadeCamera::camMain)
      .field("From", &EffectFadeCamera::From)
      .custom("To",
              [](EffectFadeCamera& e, const Json& j, BindContext& ctx) {
                // Both points are required; any other shape is reported as a binding error.
                if (!j.is_array() || j.size() != 2) return std::string("expected two points");
                for (size_t i = 0; i < 2; ++i) {
                  std::string err = FieldReader<Vec3>::read(j[i], e.To[i], ctx);
                  if (!err.empty()) return err;
                }
                return std::string();
              })
      .field("duration", &EffectFadeCamera::duration);
}
