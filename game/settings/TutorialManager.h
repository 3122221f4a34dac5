#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// The first-play tutorial of a match: two tip pages and the choice of control layout. Its
// start stores and applies the layout, then closes, re-showing the mission panel.
class TutorialManager : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> joystickTip;
  tb::Ref<tb::SceneObject> ControlTip;
  tb::Ref<tb::SceneObject> btnNext;
  tb::Ref<tb::SceneObject> panelBlockLeft;
  tb::Ref<tb::SceneObject> panelBlockRight;
  tb::Ref<tb::Image> statusA;
  tb::Ref<tb::Image> statusB;
  std::vector<std::string> spr;  // the current page's mark, then the other's
  bool inTipJoy = false;
  bool isJoyLeft = false;

  void start() override;

  void TipJoystick();
  void TipControl();
  void dragging();
  void setJoyLeft();
  void setJoyRight();
  void saveDateJoyLeft(bool state);
  void SendInfoToGUI();
  void clickDone();
  void NeverShowAgain();

 private:
  void showPage(bool joystick);
};
