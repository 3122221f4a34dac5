#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// In a match: labels that show the mode and level being played.
class AutoSetInfoLevel : public tb::Behaviour {
 public:
  std::vector<tb::Ref<tb::Text>> txtMode;
  std::vector<tb::Ref<tb::Text>> txtLevel;

  void start() override;
};
