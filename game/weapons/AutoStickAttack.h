#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class StickWeaponScript;

// A weapon's swing sensor: swings the weapon toward an opponent whose attack zone it meets.
class AutoStickAttack : public tb::Behaviour {
 public:
  tb::Ref<StickWeaponScript> stick;
  std::string tagg;  // the zone tag of the side the weapon swings at

  void start() override;
  void onTriggerEnter(tb::Collider& other) override;
};
