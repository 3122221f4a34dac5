#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// On an effect template: switches its copy off (freeing it for the pool) once its
// particles have stopped.
class HitControl : public tb::Behaviour {
 public:
  void onEnable() override;
  void update() override;
  void onDisable() override;
};
