#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The old-TV overlay the camera plays once at the start of every smooth glide.
class OldTVScript : public tb::Behaviour {
 public:
  void PlayOldTV();
  void OffOldTV();
};
