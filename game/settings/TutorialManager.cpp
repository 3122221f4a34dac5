/*
 * Runs in one pass from start(): it reads the stored layout, shows the joystick page, stores and
 * applies the layout, and closes through clickDone(). Page changes meet in showPage(). Layout
 * changes meet in saveDateJoyLeft(), which stores the choice and then hands it to the GUIManager.
 */
#include "game/settings/TutorialManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Preferences.h"
#include "game/match/GUIManager.h"

using namespace tb;

namespace {
void setShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void TutorialManager::start() {
  isJoyLeft = Preferences::getInt("JOY_LEFT") == 0;
  TipJoystick();
  if (isJoyLeft)
    setJoyLeft();
  else
    setJoyRight();
  clickDone();
}

void TutorialManager::showPage(bool joystick) {
  inTipJoy = joystick;
  setShown(joystickTip, joystick);
  setShown(ControlTip, !joystick);
  // The marks swap places between the pages: statusA takes the first sprite on the joystick page
  // and the second on the control page. With fewer than two sprites both marks stay as they are.
  if (spr.size() >= 2) {
    if (statusA) statusA->sprite = spr[joystick ? 0 : 1];
    if (statusB) statusB->sprite = spr[joystick ? 1 : 0];
  }
  // Only the joystick page has a page after it, so the button is hidden on the other.
  setShown(btnNext, joystick);
}

void TutorialManager::TipJoystick() { showPage(true); }
void TutorialManager::TipControl() { showPage(false); }
// With just two pages, a drag in either direction means the other page.
void TutorialManager::dragging() { showPage(!inTipJoy); }

void TutorialManager::setJoyLeft() {
  // Must be set before saveDateJoyLeft(), because SendInfoToGUI() at its end reads this field and
  // not the argument.
  isJoyLeft = true;
  saveDateJoyLeft(true);
  // The panel on the chosen side is hidden and the one on the opposite side shown.
  setShown(panelBlockLeft, false);
  setShown(panelBlockRight, true);
}

void TutorialManager::setJoyRight() {
  isJoyLeft = false;
  saveDateJoyLeft(false);
  setShown(panelBlockLeft, true);
  setShown(panelBlockRight, false);
}

void TutorialManager::saveDateJoyLeft(bool state) {
  // Left is stored as 0 and right as 1, the form that start() reads back.
  Preferences::setInt("JOY_LEFT", state ? 0 : 1);
  Preferences::flush();
  SendInfoToGUI();
}

void TutorialManager::SendInfoToGUI() {
  // Without a GUIManager the choice is still stored, just not applied to a running match.
  if (!GUIManager::Instance) return;
  GUIManager::Instance->joystickIsLeft = !isJoyLeft;
  GUIManager::Instance->setInfoJoy();
}

void TutorialManager::clickDone() {
  // Nothing of this object is used after this call; the mission panel is reached through the
  // GUIManager's static pointer.
  object().runtime().destroy(&object());
  if (GUIManager::Instance && GUIManager::Instance->MissionPanel) GUIManager::Instance->MissionPanel->setActive(true);
}

void TutorialManager::NeverShowAgain() {
  // Stored and flushed before clickDone() destroys the object.
  Preferences::setInt("NEVERSHOWAGAIN", 1);
  Preferences::flush();
  clickDone();
}

TB_COMPONENT(TutorialManager) {
  type.field("joystickTip", &TutorialManager::joystickTip)
      .field("ControlTip", &TutorialManager::ControlTip)
      .field("btnNext", &TutorialManager::btnNext)
      .field("panelBlockLeft", &TutorialManager::panelBlockLeft)
      .field("panelBlockRight", &TutorialManager::panelBlockRight)
      .field("statusA", &TutorialManager::statusA)
      .field("statusB", &TutorialManager::statusB)
      .field("spr", &TutorialManager::spr)
      .method("TipJoystick", &TutorialManager::TipJoystick)
      .method("TipControl", &TutorialManager::TipControl)
      .method("dragging", &TutorialManager::dragging)
      .method("setJoyLeft", &TutorialManager::setJoyLeft)
      .method("setJoyRight", &TutorialManager::setJoyRight)
      .method("clickDone", &TutorialManager::clickDone)
      .method("NeverShowAgain", &TutorialManager::NeverShowAgain);
}
