#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class Image;
}

// A mission row's mark: the tick when the mission is met, the cross otherwise.
class CompleteMissionScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Image> checkY;
  tb::Ref<tb::Image> checkX;

  void changeStatus(bool met);
};
