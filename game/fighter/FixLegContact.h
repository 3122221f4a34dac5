#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

class SwapColorOnHit;

// Keeps a fighter's two legs from locking against each other: when the force points of
// the upper legs come too close, both legs are kicked apart.
class FixLegContact : public tb::Behaviour {
 public:
  SwapColorOnHit* swapMain = nullptr;
  SwapColorOnHit* swapMain_2 = nullptr;
  SwapColorOnHit* swapDual = nullptr;
  SwapColorOnHit* swapDual_2 = nullptr;
  tb::Transform* pointMain = nullptr;
  tb::Transform* pointDual = nullptr;
  float minRange = 0.9f;
  float distance = 0;
  bool checking = false;
  tb::Transform* transMainDirec = nullptr;
  tb::Transform* transDualDirec = nullptr;
  std::string pref = "PosFixLeg";  // the marker template
  bool ignore = false;

  void update() override;
  void SetOnStart();
  void fixing();

 private:
  tb::Routine delay_Ignore();
  tb::Transform* marker(const char* name, tb::Transform& at, tb::Transform& rider);
};
