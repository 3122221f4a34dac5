#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The continue hub: shows the level started last and the endless-mode record, and resumes
// that level.
class ContinueScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtInfo;
  tb::Ref<tb::Text> txtbestKIll;
  std::string modeName;
  int levelName = 0;
  int bestkill = 0;
  bool continueLevel = false;

  void start() override;
  void OnClickContinue();

 private:
  tb::Routine resume();
};
