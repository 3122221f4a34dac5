#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

// Stretches a background sprite to fill the main camera's view.
class BackgroundAutoScale : public tb::Behaviour {
 public:
  bool noneX = false;
  bool noneY = false;
  bool _update = false;  // refit every frame
  tb::Vec3 xWidth;
  tb::Vec3 yHeight;

  void onEnable() override;
  void start() override;
  void lateUpdate() override;

  void fit();

 private:
  tb::Routine fitAgainShortly();
};
