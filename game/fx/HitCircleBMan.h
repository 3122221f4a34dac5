#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CreateObjectPooling;

// Shows a fighter's death ring from its pool.
class HitCircleBMan : public tb::Behaviour {
 public:
  static inline HitCircleBMan* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;

  void awake() override;
  void onDestroy() override;
  void play(tb::Vec3 pos);
};
