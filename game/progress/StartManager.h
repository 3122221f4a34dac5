#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The menu scene's manager. Its creation sets the time scale to 1, notes whether the
// menu opens on the level grid, runs the first-start initialisation of a new install
// and loads the coin balance.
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
  bool loadLevel = false;
  bool firstTimePlayGame = false;
  static inline std::string linkSharegame;

  void awake() override;
  void onDestroy() override;

 private:
  void firstStartInitialisation();
};
