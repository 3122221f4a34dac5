/*
 * Builds its copies up front under the pool's own object and lends them out by activating them. A
 * copy counts as free while it is inactive, so whoever deactivates it returns it.
 */
#include "game/fx/CreateObjectPooling.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"

void CreateObjectPooling::awake() { khoitao(); }

void CreateObjectPooling::khoitao() {
  objectsPool.clear();
  objectsPool.reserve(static_cast<size_t>(std::max(maxnumOb, 0)));
  for (int i = 0; i < maxnumOb; ++i) {
    tb::SceneObject* copy = object().runtime().instantiate(pref, transform().position(), 0, &object());
    // A failed instantiate ends the loop and leaves a smaller pool.
    if (!copy) break;
    copy->name += std::to_string(i);
    copy->setActive(false);
    objectsPool.emplace_back(copy);
  }
}

tb::SceneObject* CreateObjectPooling::_ChooseEffect(tb::Vec3 pos) {
  for (auto& slot : objectsPool) {
    tb::SceneObject* o = slot.get();
    if (!o || o->destroyed() || o->activeSelf()) continue;
    o->transform().setPosition(pos);
    // Detached before activation, so a shown copy no longer follows the pool's object.
    o->transform().setParent(nullptr);
    o->setActive(true);
    return o;
  }
  return nullptr;
}

TB_COMPONENT(CreateObjectPooling) {
  type.field("pref", &CreateObjectPooling::pref).field("maxnumOb", &CreateObjectPooling::maxnumOb, 0, tb::kMaxContentCount);
}
