#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Every button of the scene clicks on its press, the ones of templates put in the scene too.
class ClickSound : public tb::Behaviour {
 public:
  tb::Ref<tb::AudioSource> audioClick;

  void start() override;
};
