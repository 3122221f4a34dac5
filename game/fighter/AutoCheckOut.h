#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Sits on a fighter's camera point: moves it onto the falling head at death and back
// under the fighter at a revive.
class AutoCheckOut : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> headPlayer;
  tb::Ref<tb::SceneObject> _parent;

  void start() override;
  void _findParentHead();
  void findParentPlayer();

 private:
  void remember();
  bool remembered_ = false;
  // Where the point sat under the fighter at start, so a revive puts it back there.
  tb::Vec3 home_;
};
