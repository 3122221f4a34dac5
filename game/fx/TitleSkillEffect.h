#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tb {
class TextMesh;
class Animator;
}  // namespace tb

// On a pop-up text template: shows a text for one second of game time, then frees the copy.
class TitleSkillEffect : public tb::Behaviour {
 public:
  tb::Ref<tb::TextMesh> txtTitle;
  tb::Ref<tb::Animator> anim;
  std::string shown;  // the text on display, also without a label

  void SetText(std::string_view text);

 private:
  tb::Routine hideLater();
};
