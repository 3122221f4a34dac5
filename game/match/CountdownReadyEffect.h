#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"

// One animated text of the HUD: every setText shows the label and replays its pop.
class CountdownReadyEffect : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtNumber;
  tb::Ref<tb::Animator> anim;

  void awake() override;
  void setText(const std::string& text);
};
