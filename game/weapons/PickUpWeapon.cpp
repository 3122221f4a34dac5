/*
 * Lets a limb take a weapon it collides with, and frees the limb some time after the weapon has
 * gone. Both collision callbacks lead to takeOnTouch, which stores the weapon, has it attach
 * itself and raises picked; while picked is up, further touches are ignored. lateUpdate watches
 * for the weapon leaving and starts the release routine, which lowers picked and clears
 * stickWeapon only after its wait.
 */
#include "game/weapons/PickUpWeapon.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SetupScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/weapons/StickWeaponScript.h"

using namespace tb;

void PickUpWeapon::start() {
  rg2d = object().getComponent<RigidBody>();
  if (auto* setup = object().getComponentInParent<SetupScript>()) {
    layerName = setup->fix_nameOfLayer;
    ofPlayer = setup->nameLayer_body == "Player";
  }
  movement = object().getComponentInParent<MovementScript>();
  health = object().getComponentInParent<HealthScript>();
  swapColor = object().getComponent<SwapColorOnHit>();
  // swapColor has to be looked up before this call, because setPicked passes the change on through
  // it.
  setPicked(false);
  triggerFixWeapon = instantiate("TriggerFixWeapon", weaponPoint(), transform().rotation(), &object());
  if (triggerFixWeapon) {
    triggerFixWeapon->tag = object().tag;
    triggerFixWeapon->setActive(false);
  }
}

void PickUpWeapon::takeOnTouch(Collision& collision) {
  if ((health && health->deathed) || picked || !collision.object().compareTag("Weapon_Stick")) return;
  StickWeaponScript* touched = collision.object().getComponent<StickWeaponScript>();
  if (!touched || touched->used) return;
  StickWeaponScript* weapon = touched->isNunchakeChil && touched->stickParent ? touched->stickParent.get() : touched;
  // The hand remembers the weapon it really holds (a nunchaku's handle), so it stays busy while holding it.
  stickWeapon = weapon;
  weapon->SetupStick(rg2d, weaponPoint(), layerName, ofPlayer, movement.get(), this, swapColor.get(), isLeft);
  setPicked(true);
  if (triggerFixWeapon) {
    triggerFixWeapon->setActive(true);
    startRoutine(hideTriggerFix());
  }
}

void PickUpWeapon::setPicked(bool held) {
  picked = held;
  if (swapColor) swapColor->muteIdleTriggers();  // the limb pushes off with a held weapon only
}

Vec3 PickUpWeapon::weaponPoint() const {
  return pointWeapon ? pointWeapon->transform().position() : transform().position();
}

Routine PickUpWeapon::hideTriggerFix() {
  co_await waitRealSeconds(flashSeconds);
  // Tested again because the marker may have been destroyed during the wait.
  if (triggerFixWeapon) triggerFixWeapon->setActive(false);
}

void PickUpWeapon::lateUpdate() {
  if (!picked || delayOff) return;
  // Being held means being a direct child of this object, so an empty reference or another parent
  // counts as gone.
  if (!stickWeapon || stickWeapon->object().parent() != &object()) {
    startRoutine(release());
    // Stops the following frames from starting another release during the 2 second wait; release
    // lowers it again.
    delayOff = true;
  }
}

void PickUpWeapon::resetPickUp() {
  if (picked) startRoutine(release());
  Log::info("cai deo gi vay");
}

Routine PickUpWeapon::release() {
  co_await waitRealSeconds(releaseSeconds);
  setPicked(false);
  stickWeapon.reset();
  delayOff = false;
}

void PickUpWeapon::_freeWeapon() {
  if (!stickWeapon) return;
  stickWeapon->resetStick();
  resetPickUp();
}

TB_COMPONENT(PickUpWeapon) {
  type.field("pointWeapon", &PickUpWeapon::pointWeapon).field("isLeft", &PickUpWeapon::isLeft);
}
