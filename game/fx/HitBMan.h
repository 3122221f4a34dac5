#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CreateObjectPooling;

// Shows a fighter's death burst from its pool.
class HitBMan : public tb::Behaviour {
 public:
  static inline HitBMan* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;

  void awake() override;
  void onDestroy() override;
  void play(tb::Vec3 pos);
};
