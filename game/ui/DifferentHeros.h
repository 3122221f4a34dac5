#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// One fighter skin: a sprite for each renderer that playerHeroSprites replaces, in the same
// order. Our sprites are white shapes tinted when drawn, so a skin carries the fighter's colour too.
struct DifferentHeros {
  std::vector<std::string> imgs;
  tb::Color color = tb::Color::white();
};
