#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The coin label of the mode list, refreshed after a purchase.
class SelectModeScript : public tb::Behaviour {
 public:
  static inline SelectModeScript* Instance = nullptr;
  tb::Ref<tb::Text> txtCoin;

  void onEnable() override;
  void start() override;
  void onDestroy() override;

  void setCoin(int coin);
};
