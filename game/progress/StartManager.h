#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class FadeScript;

// The menu scene's manager. Its creation sets the time scale to 1, notes whether the menu
// opens on the level grid ("ToLevel", or a match's levels button through RAMMode), runs the first-start initialisation of a new install
// and loads the coin balance; then it switches the menu's panels, each switch dressed with a
// fade and a dash of the menu camera.
class StartManager : public tb::Behaviour {
 public:
  static inline StartManager* Instance = nullptr;

  tb::Ref<tb::SceneObject> GUIStart;
  tb::Ref<tb::SceneObject> GUISelectMode;
  tb::Ref<tb::SceneObject> GUISelect;
  tb::Ref<tb::SceneObject> GUIContinue;
  tb::Ref<tb::SceneObject> GUIComingSoon;
  tb::Ref<tb::SceneObject> GUIExit;
  tb::Ref<tb::SceneObject> GUIOptions;
  tb::Ref<tb::SceneObject> GUIBoosters;
  tb::Ref<FadeScript> fade;
  bool loadLevel = false;
  bool firstTimePlayGame = false;
  static inline std::string linkSharegame;
  // Panels that Escape or the gamepad's back button closes first (the daily reward).
  tb::Ref<tb::SceneObject> GUIDaily;
  // Panels over the start screen that Back closes before anything else (the privacy notice
  // until the next start, the video and sharing panels).
  std::vector<tb::Ref<tb::SceneObject>> GUIOverlays;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void one_player();
  void click_Back_Continue();
  void activeSelectMode();
  void levelMan_clickBack();
  void modeMan_back();
  void activeLevelManager();
  void click_EndlessMode();
  void click_2Player();
  void click_Options();
  void click_Back_Options();
  void click_Boosters();
  void clik_Back_Boosters();
  void click_Back_ComingSoon();
  void click_Exit();
  void click_Yes_Exit();
  void click_No_Exit();
  void offAll();
  void fade_LoadOut(float duration);
  // The notice for a mode or level that the campaign does not hold yet.
  void showComingSoon();

 private:
  void firstStartInitialisation();
  void fadeIn(float seconds);
  void cameraMove(int target);
  void back();
  tb::Routine loadScene(const char* scene);
};
