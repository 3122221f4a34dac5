#pragma once
#include "engine/core/Component.h"

// A limb's hold on a melee weapon or firearm.
class PickUpWeapon : public tb::Behaviour {
 public:
  bool picked = false;
  void _freeWeapon();
};
