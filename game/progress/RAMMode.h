#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/MODEINFO.h"

// The current mode and level: carries the player's choice from the menu into a match and
// back, and the catalog the mode list registered, for the life of the process.
class RAMMode {
 public:
  RAMMode() = delete;

  static inline std::string nameMode = "Classic";
  static inline std::string nameLevel = "1";
  static inline std::string nameUI = "Classic";
  static inline std::string keyModeNext;
  static inline int maxlevel = 0;
  static inline bool replay = true;       // the level being played already had stars
  static inline bool replayLevel = false;  // the scene is being reloaded by the restart button
  static inline bool toLevels = false;     // the next menu opens on the level grid (the end screen's levels button)
  static inline std::vector<MODEINFO> MODEINFOS;
  static inline MODEINFO CURMODEINFO;

  // A copy: the mode list that registers it dies with the menu scene.
  static void CreateClould(const std::vector<MODEINFO>& infos);
  // The record of `key`; a key not in the catalog gives the record found last (empty before any).
  static const MODEINFO& _MODEINFO(std::string_view key);

  // The scene of the current level: mode key, "_", level number ("Classic_3").
  static std::string levelScene();
  // The level being played is the last of its mode.
  static bool isLastLevel();
  // After the last level of a mode is won: the following mode and its level 1 open, and 50
  // coins are paid.
  static void unlockNextMode();
  // Makes the level after the won one current (level 1 of the following mode after the last
  // level), opening it if it was locked; it counts as a replay when it already has stars.
  static void moveToNextLevel(bool lastLevelWon);
  // The current level becomes playable (state 4) if it is still locked.
  static void openCurrentLevel();

  static void resetForTests();
};
