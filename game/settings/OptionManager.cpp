/*
 * Stores the side of the joystick and shows the choice with ticks and buttons. start() draws the
 * stored choice, and each click method stores the new one, flushes it and redraws through show().
 */
#include "game/settings/OptionManager.h"

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"

using namespace tb;

namespace {
void setShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void OptionManager::start() {
  setShown(GUI_OPJoy, false);
  // The number runs against the key's name: 0 means left, and any other value is taken as right.
  isJoyRight = Preferences::getInt("JOY_LEFT") != 0;
  show(isJoyRight);
}

// Each side's tick goes with the other side's button. For show(true) that is tickRight and
// btnLeft, so the button on offer is the one that changes the layout.
void OptionManager::show(bool right) {
  setShown(tickRight, right);
  setShown(tickLeft, !right);
  setShown(btnLeft, right);
  setShown(btnRight, !right);
}

void OptionManager::clickActiveLeft() {
  Preferences::setInt("JOY_LEFT", 0);
  Preferences::flush();
  show(false);
}

void OptionManager::clickActiveRight() {
  Preferences::setInt("JOY_LEFT", 1);
  Preferences::flush();
  show(true);
}

void OptionManager::clickOpJoy() { setShown(GUI_OPJoy, true); }
void OptionManager::clickBack() { setShown(GUI_OPJoy, false); }

TB_COMPONENT(OptionManager) {
  type.field("JoyLeft", &OptionManager::JoyLeft)
      .field("btnLeft", &OptionManager::btnLeft)
      .field("JoyRight", &OptionManager::JoyRight)
      .field("btnRight", &OptionManager::btnRight)
      .field("GUI_OPJoy", &OptionManager::GUI_OPJoy)
      .field("tickLeft", &OptionManager::tickLeft)
      .field("tickRight", &OptionManager::tickRight)
      .method("clickActiveLeft", &OptionManager::clickActiveLeft)
      .method("clickActiveRight", &OptionManager::clickActiveRight)
      .method("clickOpJoy", &OptionManager::clickOpJoy)
      .method("clickBack", &OptionManager::clickBack);
}
