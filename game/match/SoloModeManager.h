#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class GUIManager;

// The versus arena's own panels: the pause panel and the end panel announcing the winner.
class SoloModeManager : public tb::Behaviour {
 public:
  static inline SoloModeManager* Instance = nullptr;

  tb::Ref<GUIManager> guiMan;
  tb::Ref<tb::SceneObject> SoloModeEndgame;
  tb::Ref<tb::SceneObject> SoloModePauseGame;
  tb::Ref<tb::SceneObject> CanvasPlayer2;
  tb::Ref<tb::Text> txtTitle;

  void start() override;
  void onDestroy() override;

  // Announces the winner, "1" or "2".
  void _OnEndGame(const std::string& player);
  void clickPause();
  void click_Resume();
  void click_Retry();
  void click_Reset();
  void click_Menu();
};
