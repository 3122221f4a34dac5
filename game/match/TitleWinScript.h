#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

// The coin summary on the win title: the balance and the coins this match earned, then a
// banner that pops in.
class TitleWinScript : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> collectedCoins;
  tb::Ref<tb::Text> coinHave;
  tb::Ref<tb::SceneObject> winParticle;
  tb::Ref<tb::SceneObject> compText;

  void onEnable() override;

 private:
  tb::Routine popBanner();
};
