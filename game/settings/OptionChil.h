#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// An on/off switch bound to one integer setting ("MUSIC", "SOUND" or "VIBRATION"): a press
// stores it at once and applies the audio and vibration settings.
class OptionChil : public tb::Behaviour {
 public:
  std::string key;
  std::vector<tb::Ref<tb::Button>> bttn;
  tb::Ref<tb::SceneObject> go_On;
  tb::Ref<tb::SceneObject> go_Off;
  bool _status = false;

  void start() override;

  void changeStatus(bool status);
  void OnClickButton();
  void UpToPref();
};
