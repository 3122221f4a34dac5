/*
 * Moves a fighter's objects from one physics layer to another and registers the settings its limbs
 * read.
 */
#include "game/fighter/SetupScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"

void SetupScript::moveToLayer(int layer, const std::string& name) {
  // The old index has to be read before the name is overwritten. The new name is kept even when
  // nothing moves, so limbs that awake later take it.
  const int old = tb::Layers::index(fix_nameOfLayer);
  fix_nameOfLayer = name;
  if (old < 0 || old == layer) return;
  auto move = [&](auto& self, tb::Transform& t) -> void {
    // Objects on other layers stay put, but their children are still visited.
    if (t.object().layer() == old) t.object().setLayer(layer);
    for (tb::Transform* child : t.children()) self(self, *child);
  };
  move(move, transform());
}

TB_COMPONENT(SetupScript) {
  type.field("colorNormal", &SetupScript::colorNormal)
      .field("colorHit", &SetupScript::colorHit)
      .field("coloHitA", &SetupScript::coloHitA)
      .field("nameLayer_body", &SetupScript::nameLayer_body)
      .field("timedelay", &SetupScript::timedelay)
      .field("fix_nameOfLayer", &SetupScript::fix_nameOfLayer)
      .field("autoAttack", &SetupScript::autoAttack)
      .field("ratioAttack", &SetupScript::ratioAttack);
}
