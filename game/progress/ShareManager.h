#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/progress/EventAnimBuyCompleted.h"

// The sharing panel: once its rewards are enabled it pays 50 coins for a share and 50 for an
// invite, each once, and remembers the waiting rewards in "FB_SHARE" and "FB_INVITE".
class ShareManager : public tb::Behaviour {
 public:
  static constexpr int kReward = 50;
  static inline ShareManager* Instance = nullptr;
  tb::Ref<EventAnimBuyCompleted> buyComplete;
  tb::Ref<tb::SceneObject> faceWindow;
  static inline bool invite = false;
  static inline bool share = false;
  tb::Ref<tb::SceneObject> blockShare;
  tb::Ref<tb::SceneObject> blockInvite;

  void awake() override;
  void start() override;
  void onDestroy() override;

  void activeFaceWindow(bool state);
  void resetInvite_Share(bool state);
  void AddCoinOnShare();
  void AddCoinOnInvite();
  static void resetForTests();

 private:
  void claim(bool& waiting, const tb::Ref<tb::SceneObject>& cover, const char* key);
};
