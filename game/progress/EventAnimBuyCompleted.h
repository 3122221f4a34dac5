#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The menu's small purchase-completed pop-up: shows itself, plays its animation from the
// start and titles itself with the amount.
class EventAnimBuyCompleted : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtTitle;

  void setTextCoin(const std::string& text);
};
