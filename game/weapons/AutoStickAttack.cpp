#include "game/weapons/AutoStickAttack.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "game/weapons/StickWeaponScript.h"

using namespace tb;

void AutoStickAttack::start() { stick = object().getComponentInParent<StickWeaponScript>(); }

// A free weapon swings too, at the side its last holder fought.
void AutoStickAttack::onTriggerEnter(Collider& other) {
  if (!stick || stick->attacked) return;
  tagg = stick->ofPlayer ? "SLOWTRIGGER" : "SLOW_PLAYER";
  if (!other.compareTag(tagg)) return;
  Vec2 s = transform().position().xy();
  stick->attack_Stick(other.transform().position().xy() - s, s);
}

TB_COMPONENT(AutoStickAttack) {}
