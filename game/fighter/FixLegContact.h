#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class SwapColorOnHit;

// Keeps a fighter's two legs from locking against each other.
class FixLegContact : public tb::Behaviour {
 public:
  SwapColorOnHit* swapMain = nullptr;
  SwapColorOnHit* swapDual = nullptr;
  tb::Transform* pointMain = nullptr;
  tb::Transform* pointDual = nullptr;
  bool checking = false;

  void SetOnStart();
};
