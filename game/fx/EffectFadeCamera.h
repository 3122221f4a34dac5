#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

// The menu's quick camera dash on a panel change: toward one of two targets, then back.
class EffectFadeCamera : public tb::Behaviour {
 public:
  static inline EffectFadeCamera* Instance = nullptr;

  tb::Ref<tb::Camera> camMain;
  tb::Vec3 From;
  std::array<tb::Vec3, 2> To{};
  float duration = 1.0f;  // distance moved per frame
  bool playEffect = false;
  tb::Vec3 target;

  void start() override;
  void update() override;
  void onDestroy() override;

  // Dashes toward To[index] (0 or 1), then snaps back to From.
  void PlayEffect(int index);
};
