#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"

// On very wide screens (19:10 and wider) the listed canvases keep the reference height
// instead of their scene setting. Checked again whenever the screen changes shape.
class multirez : public tb::Behaviour {
 public:
  std::vector<tb::Ref<tb::CanvasScaler>> canvasObj1;

  void start() override;
  void update() override;

  // The screen's width over height in hundredths, rounded half to even.
  static long ratioHundredths(int width, int height);

 private:
  void apply();
  std::vector<float> sceneMatch_;
  int width_ = 0, height_ = 0;
};
