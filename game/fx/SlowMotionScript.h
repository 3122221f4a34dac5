#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"

// The game clock during a match and the camera's zoom: frozen while the level opens,
// released by the countdown, slowed sharply after every counted blow and longer after a
// death, with the physics step kept at 0.02 s times the time scale.
class SlowMotionScript : public tb::Behaviour {
 public:
  static inline SlowMotionScript* Instance = nullptr;

  tb::Ref<tb::Camera> cam;
  // The size the level opens at and the size SetCamNormal restores.
  float ortgSizeStart = 30.0f;
  float ortgSizeMin = 30.0f;
  float ortgSizeNormal = 30.0f;
  float timeScale = 1.0f;
  float smooth = 0.01f;
  bool camstart = true;
  bool lookedPlayer = false;
  float timeSacleOnHit = 0.05f;
  float realtimeCDOnHit = 0.2f;
  int countSlowOnHit = 0;
  int countSlowOnHitLate = 0;
  bool slowOnHit = false;
  bool slowDeath = false;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void _SlowOnHit();
  void _slowOnDeath();
  void startCamZoom();
  void SetCamNormal();

  // Writes the global time scale and the physics step that keeps 50 steps per real second.
  static void setClock(float scale);

 private:
  tb::Routine zoomIn();
  tb::Routine quietCheck(float waitSeconds);
  tb::Routine deathSlow();
  void setSize(float size);
  float size() const;
};
