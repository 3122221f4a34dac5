#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The game-speed slider: its value rounded to one decimal is stored under "GAMESPEED" and
// reaches the fighters at the next level load.
class SpeedgameScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Slider> slider;
  tb::Ref<tb::Text> txtInfo;

  void start() override;
  void onChangeValue();

  // One decimal, a value exactly halfway going to the even digit (1.25 to 1.2, 1.75 to 1.8).
  static float roundSpeed(float value);
  // "gamespeed: 1", "gamespeed: 1.5".
  static std::string label(float value);
};
