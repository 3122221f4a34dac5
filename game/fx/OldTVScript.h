#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class Tween;
}

// The old-TV overlay the camera plays once at the start of every smooth glide: an alpha
// tween that fades the overlay out along its curve.
class OldTVScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Tween> twAl;

  void awake() override;
  void PlayOldTV();
  void OffOldTV();
};
