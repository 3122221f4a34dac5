#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class CountdownReadyEffect;

// The in-match HUD: play controls, pause button, elapsed time (or endless kills), coins, the
// "3", "2", "1", "GO!" countdown and the result title. It decides nothing about the match.
class GUIScreenSpace : public tb::Behaviour {
 public:
  static inline GUIScreenSpace* Instance = nullptr;

  bool twoPlayer = false;
  tb::Ref<tb::Text> txtTime;
  tb::Ref<tb::Text> txtCoin;
  float timer = 0;
  tb::Ref<CountdownReadyEffect> countdownready;
  tb::Ref<CountdownReadyEffect> panelWin_Lose;
  tb::Ref<tb::SceneObject> GUIPlay;   // container of the play controls
  tb::Ref<tb::SceneObject> btnPause;  // the pause button
  tb::Ref<tb::SceneObject> CanvasPlayerSecond;
  bool endLessMode = false;
  tb::Ref<tb::Text> txtTitleTime;
  tb::Ref<tb::SceneObject> canvasJoyLeft;
  tb::Ref<tb::SceneObject> canvasJoyRight;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void startCountReady();
  tb::Routine delayCountdown();
  void setTextTime(int value);
  void setCoin(int coin);
  void setTextOnWin();
  void setTextOnLose();
  void setTextSoloMode(const std::string& player);
  void setTextOnWin_Lose(const std::string& text);
  void setTextOnCompletedMode(const std::string& modeName);
  bool checkCompleteInSeconds(int seconds) const;
  void clickPause();
  void changeToLeft(bool state);
  // The play controls and the pause button.
  void showPlayControls(bool shown);
  // An end screen or panel takes over from the play controls, the pause button and the result title.
  void hideForEndScreen();

 private:
  int shownSeconds_ = -1;
};
