#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CreateObjectPooling;

// Shows a hit ring at a blow's contact point from its pool.
class HitCircleManager : public tb::Behaviour {
 public:
  static inline HitCircleManager* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;

  void start() override;
  void onDestroy() override;
  void playHit(tb::Vec3 pos);
};
