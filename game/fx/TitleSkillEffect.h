#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// On a pop-up text template: shows a text for one second of game time, then frees the copy.
class TitleSkillEffect : public tb::Behaviour {
 public:
  std::string shown;  // the text on display

  void SetText(std::string_view text);

 private:
  tb::Routine hideLater();
};
