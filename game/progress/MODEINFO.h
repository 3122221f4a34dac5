#pragma once
#include <string>

#include "engine/core/Math.h"

// The catalog record of one game mode, written in the menu scene's mode list. Its key
// prefixes the mode's preference keys ("Classic1", "Classicunlocked") and level scenes
// ("Classic_1").
struct MODEINFO {
  std::string keyMode;
  std::string nameUI;
  int maxLevel = 0;
  int price = 0;
  std::string imageMode;  // sprite of the mode's picture
  tb::Color imageColor = tb::Color::white();
  int indexMode = 0;
  std::string keyNext;  // the mode that follows; the mode list writes it from the catalog order
};
