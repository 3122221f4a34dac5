#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// A saw blade's grinding sound on every new contact, silent while sound is off.
class SawBladeScript : public tb::Behaviour {
 public:
  tb::Ref<tb::AudioSource> ads;

  void awake() override;
  void onCollisionEnter(tb::Collision& collision) override;
};
