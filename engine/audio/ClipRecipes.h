#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tb {

// One named sound the engine synthesizes: its shape is fixed here, its samples are
// made on demand. Loops are rendered so that their last sample runs into their first.
struct ClipRecipe {
  std::string name;
  int channels = 1;
  int64_t frames = 0;
  bool loops = false;
  std::vector<int16_t> (*render)() = nullptr;
};

// The built-in recipes: "hit", "punch", "kick", "weapon", "blockSmoke", "death", "shot", "saw", "beep",
// "countdown", "coins", "click", "music1", "music2".
const std::vector<ClipRecipe>& clipRecipes();

}  // namespace tb
