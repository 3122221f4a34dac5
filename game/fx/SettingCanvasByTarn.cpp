/*
 * Moves the joystick's base each frame to the point where the steering pointer started.
 */
#include "game/fx/SettingCanvasByTarn.h"

#include "engine/content/Registry.h"
#include "engine/input/Input.h"

using namespace tb;

void SettingCanvasByTarn::update() {
  const Pointer* p = Input::primaryPointer();
  // The ids must match: when another finger holds the joystick, the base stays put.
  if (!p || !JoystickMain || !JoystickMain->isHeld() || JoystickMain->pointerId() != p->id) return;
  JoystickMain->setBasePosition(p->startPosition);
}

TB_COMPONENT(SettingCanvasByTarn) { type.field("JoystickMain", &SettingCanvasByTarn::JoystickMain); }
