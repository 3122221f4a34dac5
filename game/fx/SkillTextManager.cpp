/*
 * Publishes this text pool and fills it on the first frame, then logs the name of each copy it
 * shows.
 */
#include "game/fx/SkillTextManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"

void SkillTextManager::start() {
  Instance = this;
  makeCopies();
}

void SkillTextManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

tb::SceneObject* SkillTextManager::playEffect(tb::Vec3 pos, std::string_view txt) {
  tb::SceneObject* o = TextPool::playEffect(pos, txt);
  // The pool gives null when it has no free copy, and then there is no name to log.
  if (o) tb::Log::debug(o->name);
  return o;
}

TB_COMPONENT(SkillTextManager) { type.field("pref", &SkillTextManager::pref).field("maxNum", &SkillTextManager::maxNum, 0, tb::kMaxContentCount); }
