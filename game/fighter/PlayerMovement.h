#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MovementScript;
class HealthScript;

// Hands player one's joystick to the fighter's locomotion every frame, and stands for the
// player's fighter toward the match flow.
class PlayerMovement : public tb::Behaviour {
 public:
  static inline PlayerMovement* Instance = nullptr;
  tb::Ref<MovementScript> movement;
  HealthScript* healthPlayer = nullptr;

  void start() override;
  void update() override;
  void onDestroy() override;

  int perHealthLeft();
  void resetDameHealth();
  void revivePlayer();

 protected:
  virtual void publish() { Instance = this; }
  virtual void unpublish() {
    if (Instance == this) Instance = nullptr;
  }
  virtual const char* horizontalAxis() const { return "Horizontal"; }
  virtual const char* verticalAxis() const { return "Vertical"; }
};
