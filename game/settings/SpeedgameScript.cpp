/*
 * Ties a slider and its text to the stored "GAMESPEED": start() loads the setting into both, and
 * each later change stores the rounded value.
 */
#include "game/settings/SpeedgameScript.h"

#include <cmath>
#include <cstdio>

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"

using namespace tb;

float SpeedgameScript::roundSpeed(float value) {
  // Halfway is judged on the float the player set, so 1.25f (exact) goes to 1.2 and 1.75f to 1.8.
  double tenths = static_cast<double>(value) * 10.0;
  // A value just off halfway goes to the nearer tenth: 1.35f is slightly above 1.35, so it becomes
  // 14 tenths and then 1.4.
  return static_cast<float>(std::nearbyint(tenths) / 10.0);
}

std::string SpeedgameScript::label(float value) {
  char buf[32];
  // Six significant digits hide the float's error, so 1.2f prints as 1.2.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return std::string("gamespeed: ") + buf;
}

void SpeedgameScript::start() {
  float v = Preferences::getFloat("GAMESPEED");
  // Set without notifying, so showing the stored speed does not write it back.
  if (slider) slider->setValueWithoutNotify(v);
  if (txtInfo) txtInfo->text = label(v);
  if (slider)
    slider->onValueChanged.addListener([self = Ref<SpeedgameScript>(this)](float) {
      if (self) self->onChangeValue();
    });
}

void SpeedgameScript::onChangeValue() {
  if (!slider) return;
  float r = roundSpeed(slider->value());
  if (txtInfo) txtInfo->text = label(r);
  Preferences::setFloat("GAMESPEED", r);
  Preferences::flush();
}

TB_COMPONENT(SpeedgameScript) {
  type.field("slider", &SpeedgameScript::slider)
      .field("txtInfo", &SpeedgameScript::txtInfo)
      .method("onChangeValue", &SpeedgameScript::onChangeValue);
}
