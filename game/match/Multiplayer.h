#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

// The menu's side of versus: the two-player panel, the arena choice and the arena load.
class Multiplayer : public tb::Behaviour {
 public:
  static inline Multiplayer* Instance = nullptr;

  tb::Ref<tb::SceneObject> GUIMultiplayer;
  tb::Ref<tb::SceneObject> GUIVersus;
  tb::Ref<tb::SceneObject> panelBlock;  // swallows input while the arena loads

  void start() override;
  void onDestroy() override;

  void clickMultiplayer();
  void back_multiplayer();
  void clickVersus();
  void back_versus();
  void click_classic();
  void click_Boxer();

 private:
  tb::Routine delayLoad(std::string scene);
};
