#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Keeps its object level at a fixed world offset from its parent, however the parent turns
// (a health bar over a tumbling fighter).
class UprightFollow : public tb::Behaviour {
 public:
  tb::Vec3 offset{0, 3.6f, 0};

  void lateUpdate() override;
};
