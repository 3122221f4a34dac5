#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The pause panel, with one cover per booster kind (health, strength, kill) shown while the
// player owns none of it.
class PauseGameScript : public tb::Behaviour {
 public:
  static inline PauseGameScript* Instance = nullptr;

  tb::Ref<tb::SceneObject> panelBlockModeEndless;
  std::array<tb::Ref<tb::SceneObject>, 3> blockItem;
  bool state = false;  // the scene is the endless scene

  void awake() override { Instance = this; }
  void start() override;
  void onDestroy() override;

  void setStateBlock(bool health, bool strength, bool kill);
};
