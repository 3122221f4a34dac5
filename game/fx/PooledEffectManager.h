#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/fx/CreateObjectPooling.h"

// What the effect managers share: one pool, and the scene's instance of each kind,
// which each manager publishes at its creation or on its first frame.
template <class Manager>
class PooledEffectManager : public tb::Behaviour {
 public:
  static inline Manager* Instance = nullptr;
  tb::Ref<CreateObjectPooling> ob;

  void onDestroy() override {
    if (Instance == static_cast<Manager*>(this)) Instance = nullptr;
  }

 protected:
  void publish() { Instance = static_cast<Manager*>(this); }
  void show(tb::Vec3 pos) {
    if (ob) ob->_ChooseEffect(pos);
  }
};
