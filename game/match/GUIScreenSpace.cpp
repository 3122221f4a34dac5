/*
 * Shows the state of the match and runs the countdown that sets it going. awake hides the play
 * controls and the pause button; startCountReady brings the controls back and starts
 * delayCountdown, which ends by calling GUIManager::offReady and showing the pause button. After
 * that update() adds up fighting time for the label and for checkCompleteInSeconds. The scene
 * references are checked before use, so a HUD without some of its parts still works.
 */
#include "game/match/GUIScreenSpace.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "game/fighter/BadLogic.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/CountdownReadyEffect.h"
#include "game/match/GUIManager.h"
#include "game/progress/CoinManager.h"
#include "game/settings/MusicManager.h"

using namespace tb;

namespace {
void show(const Ref<SceneObject>& o, bool active) {
  if (o) o->setActive(active);
}
}  // namespace

void GUIScreenSpace::awake() {
  if (!Instance) Instance = this;
  timer = 0;
  setCoin(CoinManager::coin);
  show(GUIPlay, false);
  // A second player's canvas in the scene is what makes this a two-player HUD; no separate setting
  // is read.
  twoPlayer = static_cast<bool>(CanvasPlayerSecond);
  show(btnPause, false);
}

void GUIScreenSpace::start() {
  endLessMode = GUIManager::Instance && GUIManager::Instance->EndlessMode;
  // Endless mode puts a kill count where the time would be, and update() leaves the timer alone.
  if (endLessMode) {
    if (txtCoin) txtCoin->object().setActive(true);
    if (SceneObject* title = object().findChild("GUIPlay/txtTitle")) {
      txtTitleTime = title->getComponent<Text>();
      if (txtTitleTime) txtTitleTime->text = "kill :";
    }
  }
  // Hidden until startCountReady shows it together with the play controls.
  if (twoPlayer) show(CanvasPlayerSecond, false);
}

void GUIScreenSpace::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GUIScreenSpace::startCountReady() {
  if (countdownready) countdownready->object().setActive(true);
  show(GUIPlay, true);
  if (twoPlayer) show(CanvasPlayerSecond, true);
  startRoutine(delayCountdown());
}

Routine GUIScreenSpace::delayCountdown() {
  for (const char* text : {"3", "2", "1", "GO!"}) {
    if (countdownready) countdownready->setText(text);
    // Four texts of one second each make the countdown last four seconds. It counts real seconds
    // because the game clock may be at 0 here.
    co_await waitRealSeconds(1.0);
  }
  if (MusicManager::Instance) MusicManager::Instance->playClipBG();
  // No wait separates this from offReady below, so the match goes from "countdown" to "fighting"
  // without a "paused" in between.
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->camstart = false;
  if (countdownready) {
    if (countdownready->txtNumber) countdownready->txtNumber->object().setActive(false);
    countdownready->object().setActive(false);
  }
  if (GUIManager::Instance) GUIManager::Instance->offReady();
  show(btnPause, true);
}

void GUIScreenSpace::update() {
  // Pauses and the time after a result do not count, so timer holds pure fighting time.
  if (endLessMode || BadLogic::win || BadLogic::lose || BadLogic::pause) return;
  timer += Time::delta;
  // The cast drops the fraction: 59.9 s is shown as 59.
  setTextTime(static_cast<int>(timer));
}

void GUIScreenSpace::setTextTime(int value) {
  // The label changes once a second; the text is rebuilt only then.
  if (value == shownSeconds_ || !txtTime) return;
  shownSeconds_ = value;
  txtTime->text = " " + std::to_string(value);
}

void GUIScreenSpace::setCoin(int coin) {
  if (txtCoin) txtCoin->text = std::to_string(coin);
}

void GUIScreenSpace::setTextOnWin() { setTextOnWin_Lose("WIN!"); }
void GUIScreenSpace::setTextOnLose() { setTextOnWin_Lose("LOSE!"); }
void GUIScreenSpace::setTextSoloMode(const std::string& player) { setTextOnWin_Lose("Player " + player + " win !"); }
void GUIScreenSpace::setTextOnCompletedMode(const std::string& modeName) { setTextOnWin_Lose(modeName); }

void GUIScreenSpace::setTextOnWin_Lose(const std::string& text) {
  if (panelWin_Lose) {
    panelWin_Lose->object().setActive(true);
    panelWin_Lose->setText(text);
  }
}

// Compares the unrounded time: with a limit of 60, exactly 60.0 passes but 60.4 does not, although
// the label reads 60 for both.
bool GUIScreenSpace::checkCompleteInSeconds(int seconds) const { return timer <= static_cast<float>(seconds); }

void GUIScreenSpace::clickPause() {
  if (GUIManager::Instance) GUIManager::Instance->click_Pause();
}

void GUIScreenSpace::changeToLeft(bool state) {
  // Without a left canvas there is nothing to switch to, so the right one keeps its state as well.
  if (!canvasJoyLeft) return;
  canvasJoyLeft->setActive(state);
  show(canvasJoyRight, !state);
}

void GUIScreenSpace::showPlayControls(bool shown) {
  if (GUIPlay) GUIPlay->setActive(shown);
  if (btnPause) btnPause->setActive(shown);
}

void GUIScreenSpace::hideForEndScreen() {
  showPlayControls(false);
  if (panelWin_Lose) panelWin_Lose->object().setActive(false);
}

TB_COMPONENT(GUIScreenSpace) {
  type.field("txtTime", &GUIScreenSpace::txtTime)
      .field("txtCoin", &GUIScreenSpace::txtCoin)
      .field("countdownready", &GUIScreenSpace::countdownready)
      .field("panelWin_Lose", &GUIScreenSpace::panelWin_Lose)
      .field("GUIPlay", &GUIScreenSpace::GUIPlay)
      .field("btnPause", &GUIScreenSpace::btnPause)
      .field("CanvasPlayerSecond", &GUIScreenSpace::CanvasPlayerSecond)
      .field("canvasJoyLeft", &GUIScreenSpace::canvasJoyLeft)
      .field("canvasJoyRight", &GUIScreenSpace::canvasJoyRight)
      .method("clickPause", &GUIScreenSpace::clickPause);
}
