/*
 * Fills the level grid from one mode's record and can run again to show another mode.
 */
#include "game/progress/LevelManager.h"

#include "engine/content/Registry.h"

void LevelManager::awake() { Instance = this; }

void LevelManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LevelManager::_setInfo(const MODEINFO& record) {
  key = record.keyMode;
  maxLevel = record.maxLevel;
  nameUI = record.nameUI;
  for (size_t i = 0; i < btnLevels.size(); ++i) {
    ButtonLevel* b = btnLevels[i].get();
    if (!b) continue;
    const int level = static_cast<int>(i) + 1;
    b->_LoadInfo(level, key);
    // With a maxLevel of 12, indexes 12 to 14 stand for levels 13 to 15 and are hidden; a longer
    // mode set later shows them again.
    b->object().setActive(level <= maxLevel);
  }
  if (Title) Title->text = nameUI;
}

TB_COMPONENT(LevelManager) {
  type.field("btnLevels", &LevelManager::btnLevels).field("Title", &LevelManager::Title);
}
