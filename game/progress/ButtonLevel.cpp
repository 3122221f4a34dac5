/*
 * Turns one saved number per level into a grid cell's look, and a press on an open cell into a
 * scene load. _LoadInfo sets the stars, cover and button; OnClickButton relies on that button
 * state and on the key and level stored there. loadLevel passes the choice on through RAMMode's
 * static fields before the scene changes.
 */
#include "game/progress/ButtonLevel.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/progress/RAMMode.h"
#include "game/progress/SelectModeManager.h"
#include "game/progress/StartManager.h"
#include "game/settings/MusicManager.h"

using tb::Preferences;

void ButtonLevel::awake() {
  btnLevel = object().getComponent<tb::Button>();
  if (txtInfo && !font.empty()) txtInfo->font = font;
}

void ButtonLevel::_LoadInfo(int LEVEL, const std::string& keyT) {
  key = keyT;
  currentLevel = LEVEL;
  if (txtInfo) txtInfo->text = std::to_string(LEVEL);
  levelCompleted = false;
  // 0 is a locked level, 4 an open one without stars, and other values are the star count, so 4 is
  // tested first.
  const int state = Preferences::getInt(key + std::to_string(LEVEL));
  if (state == 4) {
    State_Stars(true);
    setColorStars(0);
  } else if (state == 0) {
    State_Stars(false);
  } else {
    levelCompleted = true;
    State_Stars(true);
    setColorStars(state);
  }
}

void ButtonLevel::State_Stars(bool state) {
  for (auto& star : sprStar)
    if (star) star->object().setActive(state);
  if (panelBlock) panelBlock->setActive(!state);
  // Covers a call that comes before awake has set the button.
  if (!btnLevel) btnLevel = object().getComponent<tb::Button>();
  if (btnLevel) btnLevel->interactable = state;
}

void ButtonLevel::setColorStars(int index) {
  // With index 2, stars 0 and 1 take the active colour and star 2 the normal one; index 0 lights
  // none.
  for (size_t k = 0; k < sprStar.size(); ++k)
    if (sprStar[k]) sprStar[k]->color = static_cast<int>(k) + 1 <= index ? colorStarActive : colorStarNormal;
}

void ButtonLevel::OnClickButton() {
  if (!btnLevel || !btnLevel->interactable) return;  // a locked level refuses
  // The scene name has an underscore, the preference key has none: "A_3" against "A3".
  const std::string scene = key + "_" + std::to_string(currentLevel);
  StartManager* menu = StartManager::Instance;
  if (!object().runtime().content() || !object().runtime().content()->hasScene(scene)) {
    // A level the campaign has not built yet: say so instead of fading into nothing.
    if (menu) menu->showComingSoon();
    return;
  }
  if (menu) {
    menu->offAll();
    menu->fade_LoadOut(0.5f);
  }
  startRoutine(loadLevel());
}

tb::Routine ButtonLevel::loadLevel() {
  if (MusicManager::Instance) MusicManager::Instance->stopMusic();
  RAMMode::nameMode = key;
  RAMMode::nameLevel = std::to_string(currentLevel);
  RAMMode::keyModeNext = SelectModeManager::Instance ? SelectModeManager::Instance->GetKeyNextMode(key) : "";
  RAMMode::replay = levelCompleted;
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  // Real time, as long as the 0.5 given to the fade, so the time scale cannot stretch the wait.
  co_await tb::waitRealSeconds(0.5);
  tb::SceneManager::load(RAMMode::levelScene());
}

TB_COMPONENT(ButtonLevel) {
  type.field("font", &ButtonLevel::font)
      .field("colorStarNormal", &ButtonLevel::colorStarNormal)
      .field("colorStarActive", &ButtonLevel::colorStarActive)
      .field("sprStar", &ButtonLevel::sprStar)
      .field("panelBlock", &ButtonLevel::panelBlock)
      .field("txtInfo", &ButtonLevel::txtInfo)
      .method("OnClickButton", &ButtonLevel::OnClickButton);
}
