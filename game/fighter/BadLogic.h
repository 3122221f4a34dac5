#pragma once

// The process-wide record of match state and global tuning that fighters, weapons and
// managers consult. Plain static values: the match flow resets the match flags.
struct BadLogic {
  static inline bool win = false;
  static inline bool lose = false;
  static inline bool pause = false;
  static inline float ranger = 0.8f;             // limb knockback multiplier
  static inline float rangerMoveScript = 6.0f;   // main-body knockback multiplier
  static inline bool boosterStengh = false;      // strength booster active this match
  static inline bool useHealth = false;          // health booster already used this match
  static inline float powerOfStick = 2000.0f;    // push power every melee weapon starts with
  static inline bool isVibration = false;        // copy of the vibration setting
  static inline float speedVelocity = 0.0f;      // copy of the game-speed setting

  static void resetForTests();
};
