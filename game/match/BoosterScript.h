#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class Button;
class Text;
}  // namespace tb
class BoosterManager;

// One booster button of the match: shows the stock of its kind and spends one when pressed.
class BoosterScript : public tb::Behaviour {
 public:
  tb::Ref<BoosterManager> boosterMan;
  tb::Ref<tb::Button> btn;
  tb::Ref<tb::Text> txtInfo;
  int index = 0;
  int Value = 0;
  bool state = false;  // the stock is above 0

  void awake() override;
  void setInfo(int stock);
  void checkEnable() { state = Value > 0; }
  void OnClickBtn();
};
