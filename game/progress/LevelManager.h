#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/MODEINFO.h"

// The level grid of one mode: button i shows level i + 1; buttons past the mode's last
// level are hidden.
class LevelManager : public tb::Behaviour {
 public:
  static inline LevelManager* Instance = nullptr;
  std::string key;
  std::vector<tb::Ref<ButtonLevel>> btnLevels = std::vector<tb::Ref<ButtonLevel>>(15);
  tb::Ref<tb::Text> Title;
  std::string nameUI;
  int maxLevel = 0;

  void awake() override;
  void onDestroy() override;

  void _setInfo(const MODEINFO& record);
};
