#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The bouncing entrance of a group of menu buttons, each time the group shows: the first two
// glide to their places, the next four grow to full size and turn upright.
class BtnMovements : public tb::Behaviour {
 public:
  std::vector<tb::Ref<tb::SceneObject>> btns;  // at least six

  void onEnable() override;
};
