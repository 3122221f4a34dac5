/*
 * loadIn and loadOut each set a starting alpha and a length, and update moves the alpha on by
 * unscaled time, so a changed time scale does not affect the fade. Starting one cancels the other.
 * Only a finished loadIn releases the touch block by itself.
 */
#include "game/fx/FadeScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"

using namespace tb;

void FadeScript::awake() {
  colorTemp = colorNormal;
  if (blockClick) blockClick->setActive(true);
}

void FadeScript::loadIn(float duration) {
  isLoadIn = true;
  isLoadOut = false;
  setAlpha(255);
  timeMax = duration;
  if (blockClick) blockClick->setActive(true);
  timer = 0;
}

void FadeScript::loadOut(float duration) {
  isLoadIn = false;
  isLoadOut = true;
  setAlpha(0);
  timeMax = duration;
  if (blockClick) blockClick->setActive(true);
  timerII = 0;
}

void FadeScript::update() {
  const float dt = Time::unscaledDelta;
  if (isLoadIn) {
    timer += dt;
    // A duration of 0 fails this test on the first update, so the division below never sees a zero
    // timeMax.
    if (timer < timeMax) {
      // With timeMax 2 and timer 0.5, alpha is 1.5 / 2 * 255, cut to 191.
      setAlpha(static_cast<int>((timeMax - timer) / timeMax * 255.0f));
    } else {
      isLoadIn = false;
      timer = 0;
      offblock();
    }
  } else if (isLoadOut) {
    timerII += dt;
    if (timerII < timeMax) {
      setAlpha(static_cast<int>(timerII / timeMax * 255.0f));
    } else {
      isLoadOut = false;
      timerII = 0;
    }
  }
}

void FadeScript::setAlpha(int value) {
  colorTemp.a = static_cast<float>(value) / 255.0f;
  if (img) img->color = colorTemp;
}

void FadeScript::offblock() {
  if (blockClick) blockClick->setActive(false);
}

TB_COMPONENT(FadeScript) {
  type.field("blockClick", &FadeScript::blockClick)
      .field("img", &FadeScript::img)
      .field("colorNormal", &FadeScript::colorNormal)
      .method("offblock", &FadeScript::offblock);
}
