#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's coin label: set after a purchase, and kept up with every other change of the
// balance (a daily reward, a booster bought).
class SelectModeScript : public tb::Behaviour {
 public:
  static inline SelectModeScript* Instance = nullptr;
  tb::Ref<tb::Text> txtCoin;

  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void setCoin(int coin);

 private:
  int shown_ = 0;
};
