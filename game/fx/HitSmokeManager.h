#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CreateObjectPooling;

// Shows a block smoke with the hit sound, unless it is within 1.0 of the previous smoke.
class HitSmokeManager : public tb::Behaviour {
 public:
  static inline HitSmokeManager* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;
  tb::Vec3 posLate;

  void start() override;
  void onDestroy() override;
  void playEffect(tb::Vec3 pos);
};
