#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {
class ParticleSystem;
}

// On an effect template: switches its copy off (freeing it for the pool) once its
// particles have stopped, and clears what is left when it goes off.
class HitControl : public tb::Behaviour {
 public:
  tb::Ref<tb::ParticleSystem> pars;

  void onEnable() override;
  void update() override;
  void onDisable() override;
};
