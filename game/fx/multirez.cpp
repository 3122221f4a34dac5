/*
 * Switches the listed canvas scalers between their scene setting and full height matching. Start
 * must save the scene values before the first apply, which may overwrite them.
 */
#include "game/fx/multirez.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/render/Screen.h"

using namespace tb;

long multirez::ratioHundredths(int width, int height) {
  if (height <= 0) return 0;
  return std::lrint(static_cast<double>(width) / static_cast<double>(height) * 100.0);
}

void multirez::start() {
  sceneMatch_.clear();
  // A null entry still stores a 0, so both lists share one index.
  for (auto& s : canvasObj1) sceneMatch_.push_back(s ? s->matchWidthOrHeight : 0.0f);
  apply();
}

void multirez::update() {
  if (Screen::width() != width_ || Screen::height() != height_) apply();
}

void multirez::apply() {
  width_ = Screen::width();
  height_ = Screen::height();
  // A 1520 by 800 screen gives 190 and counts as wide; 1920 by 1080 gives 178 and keeps the scene
  // values.
  const bool wide = ratioHundredths(width_, height_) >= 190;
  for (size_t i = 0; i < canvasObj1.size(); ++i)
    if (canvasObj1[i]) canvasObj1[i]->matchWidthOrHeight = wide ? 1.0f : sceneMatch_[i];
}

TB_COMPONENT(multirez) { type.field("canvasObj1", &multirez::canvasObj1); }
