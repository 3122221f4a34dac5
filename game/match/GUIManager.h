#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class EndGameScript;
class PauseGameScript;
class FadeScript;

// The match manager of a fight scene: freezes the game while the level fades in, starts
// the countdown, pauses and resumes, shows the end screen after a win or a loss, unlocks
// what comes next and leaves for the next level, a replay, the level grid or the menu.
class GUIManager : public tb::Behaviour {
 public:
  static inline GUIManager* Instance = nullptr;
  // Kill coins earned since a win title last showed them.
  static inline int tempText = 0;

  tb::Ref<EndGameScript> endGameScript;
  tb::Ref<PauseGameScript> pauseGameScript;
  tb::Ref<tb::SceneObject> MissionPanel;
  tb::Ref<FadeScript> fadeScript;
  bool modeBoxer = false;
  bool EndlessMode = false;
  tb::Transform* cam = nullptr;
  bool endMode = false;
  bool TwoPlayerSolo = false;
  bool joystickIsLeft = false;
  tb::Ref<tb::SceneObject> btnJoyLeft;
  tb::Ref<tb::SceneObject> btnJoyRight;
  bool NeverShowAgain = false;

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void SkipMission();
  void offReady();
  void click_Pause();
  void click_UnPause();
  void NoBooster();
  void Findenemies();
  void OnCompleted();
  void OnLose();
  void unlockLevel();
  void click_NextLevel();
  void click_Restart();
  void click_ToLevels();
  void ToMainMenu();
  void Click_ToHome();
  void revivePlayer();
  void changeJoyToLeft();
  void changeJoyToRight();
  void setInfoJoy();
  // The window lost focus or the app went to the background: a running fight pauses.
  void applicationPaused();

  // Where the match stands: "entering", "countdown", "fighting", "paused", "won", "lost" or
  // "end screen".
  std::string matchState() const;
  static void resetForTests();

 private:
  tb::Routine delayFix();
  tb::Routine delay_ReplayLevel();
  tb::Routine delayLoadNext();
  tb::Routine delayLoad_ToLevel();
  tb::Routine delay_loadTomenu();
  tb::Routine delayLoadScene(std::string scene, float realSeconds);
  void moveToCamera();
  void showPlayControls(bool shown);
  void fadeOut(float seconds);
  void finishUnlock();
  bool openResult(const char* versusWinner);
  bool leave();

  bool countdownStarted_ = false;
  bool endScreenShown_ = false;
  bool leaving_ = false;
  bool unlockPending_ = false;
};
