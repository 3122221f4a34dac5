#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class GUIManager;

// The end screen of a fight scene: the win or lose panel, or the endless run's best kills.
class EndGameScript : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> titleLose;
  tb::Ref<tb::SceneObject> titleWin;
  tb::Ref<tb::SceneObject> btnNextLevel;
  tb::Ref<tb::SceneObject> endgameNormal;
  tb::Ref<tb::SceneObject> endLessModeGo;
  tb::Ref<tb::Text> txtBestkill;
  tb::Ref<tb::Text> txtCurrentkill;
  tb::Ref<GUIManager> guiScript;

  void start() override;

  void onWin();
  void _onLose(bool endlessMode);
  void getBestKill();
};
