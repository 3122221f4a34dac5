#pragma once
#include "game/fighter/PlayerMovement.h"

// The same driver for the second fighter of versus on one device, on the second joystick.
class PlayerNumberTwoMovement : public PlayerMovement {
 public:
  static inline PlayerNumberTwoMovement* Instance = nullptr;

 protected:
  void publish() override { Instance = this; }
  void unpublish() override {
    if (Instance == this) Instance = nullptr;
  }
  const char* horizontalAxis() const override { return "Horizontal2"; }
  const char* verticalAxis() const override { return "Vertical2"; }
};
