#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/MODEINFO.h"

// One mode of the mode list: its picture, star progress, and either the way into its level
// grid (unlocked) or the purchase of the mode with its price (locked).
class ButtonMode : public tb::Behaviour {
 public:
  std::string key;
  tb::Ref<tb::Text> info;
  int numStarActive = 0;
  tb::Ref<tb::Button> bttnMode;
  tb::Ref<tb::Button> bttnUnlock;
  tb::Ref<tb::Text> txtPriceUnlock;
  tb::Ref<tb::SceneObject> imgUnlock;
  int priceUnlock = 0;
  std::vector<tb::Color> colors;  // 0: the title's colour once the mode is bought
  bool unlocked = false;
  tb::Ref<tb::Text> txtTitle;
  tb::Ref<tb::Image> imageMap;
  int maxLevel = 0;
  std::string nameUI;
  MODEINFO CURmodeInfo;

  void awake() override;

  void _SETUP(const MODEINFO& record);
  // The stars earned over the mode's first `levels` levels (an open level without stars counts 0).
  int getTotalNumStarMode(int levels);
  void SetStatus(bool isUnlocked);
  bool checkUnlocked() const;
  void onClick_bttnUnlock();
  void OnClickButton();
};
