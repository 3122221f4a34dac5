#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One level of the level grid: its number, its stars, or the lock over it; pressing an open
// level loads its scene.
class ButtonLevel : public tb::Behaviour {
 public:
  std::string font;
  int currentLevel = 0;
  std::string key;
  tb::Color colorStarNormal = tb::Color::white();
  tb::Color colorStarActive = tb::Color::white();
  std::vector<tb::Ref<tb::Image>> sprStar = std::vector<tb::Ref<tb::Image>>(3);
  tb::Ref<tb::SceneObject> panelBlock;
  tb::Ref<tb::Text> txtInfo;
  tb::Ref<tb::Button> btnLevel;
  bool levelCompleted = false;

  void awake() override;

  void _LoadInfo(int LEVEL, const std::string& keyT);
  void State_Stars(bool state);
  void setColorStars(int index);
  void OnClickButton();

 private:
  tb::Routine loadLevel();
};
