#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

// A full-screen cover that fades away (loadIn) or in (loadOut) over real seconds and
// swallows touches while it runs.
class FadeScript : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> blockClick;
  tb::Ref<tb::Image> img;
  float timer = 0;
  float timerII = 0;
  float timeMax = 0;
  bool isLoadIn = false;
  bool isLoadOut = false;
  tb::Color colorNormal = tb::Color::black();
  tb::Color colorTemp;

  void awake() override;
  void update() override;

  // Cover at once, then clear over `duration` real seconds; touches are blocked until it is gone.
  void loadIn(float duration);
  // Clear at once, then cover over `duration` real seconds; touches stay blocked.
  void loadOut(float duration);
  // The cover's alpha, 0..255.
  void setAlpha(int value);
  void offblock();
};
