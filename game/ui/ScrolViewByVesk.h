#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

// A vertical list that springs back to its rest position when let go near it, and is pulled
// back inside minY..maxY when dragged far past them, even while held.
class ScrolViewByVesk : public tb::Behaviour {
 public:
  tb::Ref<tb::RectTransform> rectContainer;
  bool dragging = false;
  float maxY = 0;
  float minY = 0;
  std::vector<float> distance;  // element 0: the rest position

  void update() override;
  void StartDrag() { dragging = true; }
  void UnDrag() { dragging = false; }
  void LerpToBttn(float position);
};
