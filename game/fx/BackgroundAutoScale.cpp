/*
 * Scales the object so its sprite spans the orthographic view, once on each enable, again 0.05
 * real seconds after start, and every frame while _update is set. Without a sprite, a main camera
 * or a positive sprite size, the scale stays as it was.
 */
#include "game/fx/BackgroundAutoScale.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

using namespace tb;

void BackgroundAutoScale::onEnable() { fit(); }

void BackgroundAutoScale::start() { startRoutine(fitAgainShortly()); }

Routine BackgroundAutoScale::fitAgainShortly() {
  co_await waitRealSeconds(0.05);
  fit();
}

void BackgroundAutoScale::lateUpdate() {
  if (_update) fit();
}

void BackgroundAutoScale::fit() {
  const SpriteRenderer* sprite = object().getComponent<SpriteRenderer>();
  const Camera* cam = Camera::main(object().runtime());
  if (!sprite || !cam || sprite->size.x <= 0 || sprite->size.y <= 0) return;
  Transform& t = transform();
  // Resetting first leaves an axis switched off by noneX or noneY at scale 1.
  t.setLocalScale({1, 1, 1});
  const float s = cam->orthographicSize;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Vec3 scale = t.localScale();
  if (!noneX) {
    // With orthographicSize 5, a 1920 by 1080 screen and a sprite 10 wide, this gives 10 / 1080 *
    // 1920 / 10, about 1.78.
    xWidth = {2.0f * s / h * w / sprite->size.x, scale.y, scale.z};
    scale = xWidth;
  }
  if (!noneY) {
    yHeight = {scale.x, 2.0f * s / sprite->size.y, scale.z};
    scale = yHeight;
  }
  t.setLocalScale(scale);
}

TB_COMPONENT(BackgroundAutoScale) {
  type.field("noneX", &BackgroundAutoScale::noneX)
      .field("noneY", &BackgroundAutoScale::noneY)
      .field("_update", &BackgroundAutoScale::_update);
}
