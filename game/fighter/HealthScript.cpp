#include "game/fighter/HealthScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SetupScript.h"
#include "game/fighter/SwapColorOnHit.h"

using namespace tb;

void HealthScript::awake() {
  deathed = false;
  fixedJoint2D = object().getComponentsInChildren<FixedJoint>();
  hingeJoint2D = object().getComponentsInChildren<HingeJoint>();
  swapColorOnHits = object().getComponentsInChildren<SwapColorOnHit>();
  movement = object().getComponent<MovementScript>();
  if (auto* setup = object().getComponent<SetupScript>()) colorDame = setup->colorHit;
}

void HealthScript::start() {
  auto* setup = object().getComponent<SetupScript>();
  isPlayer = setup && setup->nameLayer_body == "Player";
  SceneObject* center = object().findChild(isPlayer ? "FollowPoint" : "CenterPoint");
  centerTrans = center ? &center->transform() : nullptr;
  SceneObject* head = object().findChild("HeadPlayer");
  headTrans = head ? &head->transform() : nullptr;
}

// Damage, death and revive arrive with the combat rules; until then damage only counts.
void HealthScript::changeHealth(int value) { dame += value; }
void HealthScript::resetDame() { dame = 0; }
void HealthScript::RevivePlayer() { Log::debug("revive is not available yet"); }
void HealthScript::death() { deathed = true; }

int HealthScript::perHealthLeft() const {
  return static_cast<int>(static_cast<float>(health - dame) / static_cast<float>(health) * 100.0f);
}

TB_COMPONENT(HealthScript) {
  type.field("health", &HealthScript::health)
      .field("endlessMode", &HealthScript::endlessMode)
      .field("healthbar", &HealthScript::healthbar)
      .custom("SPR_S_C", [](HealthScript& h, const Json& j, BindContext& ctx) {
        if (!j.is_array() || j.size() != 2) return std::string("expected two sprite references");
        std::string e = FieldReader<Ref<SpriteRenderer>>::read(j[0], h.SPR_S_C[0], ctx);
        return e.empty() ? FieldReader<Ref<SpriteRenderer>>::read(j[1], h.SPR_S_C[1], ctx) : e;
      });
}
