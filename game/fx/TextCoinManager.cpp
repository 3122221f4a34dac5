/*
 * Publishes this text pool and fills it on the first frame; destruction clears the pointer only if
 * it still refers to this manager.
 */
#include "game/fx/TextCoinManager.h"

#include "engine/content/Registry.h"

void TextCoinManager::start() {
  Instance = this;
  makeCopies();
}

void TextCoinManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

TB_COMPONENT(TextCoinManager) { type.field("pref", &TextCoinManager::pref).field("maxNum", &TextCoinManager::maxNum, 0, tb::kMaxContentCount); }
