#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The control layout chooser of the options: "JOY_LEFT" 0 puts the joystick on the left, 1 on the right.
class OptionManager : public tb::Behaviour {
 public:
  bool isJoyRight = false;  // as stored when the chooser started
  tb::Ref<tb::SceneObject> JoyLeft;
  tb::Ref<tb::SceneObject> btnLeft;  // shown while the right layout is chosen
  tb::Ref<tb::SceneObject> JoyRight;
  tb::Ref<tb::SceneObject> btnRight;  // shown while the left layout is chosen
  tb::Ref<tb::SceneObject> GUI_OPJoy;
  tb::Ref<tb::SceneObject> tickLeft;
  tb::Ref<tb::SceneObject> tickRight;

  void start() override;

  void clickActiveLeft();
  void clickActiveRight();
  void clickOpJoy();
  void clickBack();

 private:
  void show(bool right);
};
