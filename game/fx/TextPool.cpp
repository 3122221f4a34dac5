/*
 * Builds a fixed set of inactive text copies and lends out the first free one; a copy is free
 * while inactive, so hiding it returns it to the pool.
 */
#include "game/fx/TextPool.h"

#include "engine/core/Runtime.h"
#include "game/fx/TitleSkillEffect.h"

void TextPool::makeCopies() {
  Gos.clear();
  for (int i = 0; i < maxNum; ++i) {
    tb::SceneObject* copy = object().runtime().instantiate(pref, transform().position(), 0, &object());
    // A failed copy ends the filling and leaves a smaller pool without null slots.
    if (!copy) break;
    copy->name += std::to_string(i);
    copy->setActive(false);
    Gos.emplace_back(copy);
  }
}

tb::SceneObject* TextPool::playEffect(tb::Vec3 pos, std::string_view txt) {
  for (size_t i = 0; i < Gos.size(); ++i) {
    tb::SceneObject* o = Gos[i].get();
    if (!o || o->destroyed() || o->activeSelf()) continue;
    // Slot 2 for a position at y 5 goes to y 4.
    o->transform().setPosition({pos.x, pos.y - 0.5f * static_cast<float>(i), 0});
    o->setActive(true);
    if (auto* t = o->getComponent<TitleSkillEffect>()) t->SetText(txt);
    return o;
  }
  return nullptr;
}
