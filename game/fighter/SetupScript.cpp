#include "game/fighter/SetupScript.h"

#include "engine/content/Registry.h"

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
