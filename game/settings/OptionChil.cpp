/*
 * Flips one stored setting at each button press and shows the matching on or off object.
 * MusicAndSoundMan reads the setting back from the preferences, so storing it must come before
 * changeInfo().
 */
#include "game/settings/OptionChil.h"

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"
#include "game/settings/MusicAndSoundMan.h"

using namespace tb;

void OptionChil::start() {
  // Only a stored 1 counts as on.
  _status = Preferences::getInt(key) == 1;
  changeStatus(_status);
  for (const Ref<Button>& b : bttn)
    if (b) b->onClick.addListener([self = Ref<OptionChil>(this)] {
        // The listener holds a reference and tests it at each press, so a button that outlives the
        // switch does nothing.
        if (self) self->OnClickButton();
      });
}

void OptionChil::changeStatus(bool status) {
  if (go_On) go_On->setActive(status);
  if (go_Off) go_Off->setActive(!status);
}

void OptionChil::OnClickButton() {
  _status = !_status;
  changeStatus(_status);
  UpToPref();
}

void OptionChil::UpToPref() {
  Preferences::setInt(key, _status ? 1 : 0);
  Preferences::flush();
  if (MusicAndSoundMan::Instance) MusicAndSoundMan::Instance->changeInfo();
}

TB_COMPONENT(OptionChil) {
  type.field("key", &OptionChil::key)
      .field("bttn", &OptionChil::bttn)
      .field("go_On", &OptionChil::go_On)
      .field("go_Off", &OptionChil::go_Off)
      .method("OnClickButton", &OptionChil::OnClickButton);
}
