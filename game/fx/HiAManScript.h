#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CreateObjectPooling;

// Shows a hit burst at a blow's contact point from its pool.
class HiAManScript : public tb::Behaviour {
 public:
  static inline HiAManScript* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;

  void awake() override;
  void onDestroy() override;
  void play(tb::Vec3 pos);
};
