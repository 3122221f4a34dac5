#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// One slot of the daily reward: its title (also its preference key) and coins, covered on
// every day but its own.
class ButtonGetCoin : public tb::Behaviour {
 public:
  std::string day;
  std::string coin;
  tb::Ref<tb::Text> txtTitle;
  tb::Ref<tb::Text> txtCoin;
  tb::Ref<tb::Button> btn;
  tb::Ref<tb::SceneObject> block;
  bool coinGeted = false;

  void _Start(const std::string& nameDay, int _coin);
  void _blockButton(bool state);
  void onClickBtn();
  bool check__();

 private:
  tb::Routine closeLater();
};
