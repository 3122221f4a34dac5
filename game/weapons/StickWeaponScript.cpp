/*
 * Runs a weapon from pick-up to drop. SetupStick ties it to a hand by parent and joint, moves it
 * to its side's layer and stops collisions with the holder; resetStick undoes this, and update
 * calls it when the joint has broken. While used is set, contacts make the holder react to
 * platforms or knock the weapon away from other weapons. Flags cleared by real-time coroutines
 * limit how often each reaction can happen. A nunchaku is two linked instances, where the handle
 * carries the hold and the swinging part follows its state.
 */
#include "game/weapons/StickWeaponScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/weapons/PickUpWeapon.h"

using namespace tb;

namespace {
Vec2 position2(const SceneObject& o) { return o.transform().position().xy(); }
}  // namespace

void StickWeaponScript::awake() {
  frequencyFj = 16.0f;
  breakForce = 3000.0f;
  power = BadLogic::powerOfStick;
  rg2d = object().getComponent<RigidBody>();
  fixedJoint2D = object().getComponent<FixedJoint>();
  // The swinging part's joint keeps its own settings and is not switched off; on other weapons the
  // joint waits for a hand.
  if (fixedJoint2D && !isNunchakeChil) {
    fixedJoint2D->setFrequency(frequencyFj);
    fixedJoint2D->setBreakForce(breakForce);
    fixedJoint2D->setEnabled(false);
  }
  used = false;
  sprs = object().getComponentsInChildren<SpriteRenderer>();
  for (SpriteRenderer* s : sprs) {
    bool block = s->object().compareTag("BLOCKCOLOR");
    s->color = block ? colorBlock : colorNormal;
    s->orderInLayer = block ? -1 : -2;
  }
  ofPlayer = blockdame = false;
  wp_maskOfEnemy = Layers::index("WeaponEnemy");
  wp_maskOfPlayer = Layers::index("WeaponPlayer");
  MaskLimit = Layers::index("LIMIT");
  if (rg2d) {
    rg2d->setInertia(0.1f);
    rg2d->setContinuous(true);
  }
  transAxe = object().findChild("AxeCollider");
  // The blade carries the SPIKES tag only while the weapon is held.
  if (transAxe) transAxe->tag = "Untagged";
}

void StickWeaponScript::SetupStick(RigidBody* handBody, Vec3 pos, const std::string& layerName, bool stateOfP,
                                   MovementScript* movementTemp, PickUpWeapon* pickUpTemp, SwapColorOnHit* swapTemp,
                                   bool isLeft) {
  // The swinging part gets the same holder, side and layer, but skips the placing and the hand
  // joint below.
  if (isNunchake && stickChil)
    stickChil->SetupStick(handBody, pos, layerName, stateOfP, movementTemp, pickUpTemp, swapTemp, isLeft);
  swapColorOnHit = swapTemp;
  ofPlayer = stateOfP;
  pickUp = pickUpTemp;
  movement = movementTemp;
  if (!isNunchakeChil) {
    transform().setPosition(pos);
    // The hand checks this parent link in its lateUpdate to see whether it still holds the weapon.
    if (pickUpTemp) transform().setParent(&pickUpTemp->transform());
    if (isDagger) {
      transform().setLocalRotation(isLeft ? 0.0f : 180.0f);
    } else if (isBaton) {
      transform().setLocalRotation(180.0f);
      transform().setLocalScale(isLeft ? Vec3{-1, -1, 1} : Vec3{-1, 1, 1});
    } else {
      transform().setLocalRotation(-90.0f);
    }
    if (fixedJoint2D) {
      fixedJoint2D->setConnectedBody(handBody);
      fixedJoint2D->setEnabled(true);
    }
  }
  used = true;
  layerOfBoss = layerName;
  if (sideLayer() >= 0) object().setLayer(sideLayer());
  ignoreHolderPairs(layerOfBoss, true);
  if (transAxe) {
    transAxe->tag = "SPIKES";
    int blade = Layers::index(ofPlayer ? "SAWofPLAYER" : "AXEofE");
    // A negative index means there is no such layer; the blade then keeps the one it has.
    if (blade >= 0) transAxe->setLayer(blade);
  }
}

void StickWeaponScript::resetStick() {
  // Uses pickUp and swapColorOnHit, so the parting push comes before they are cleared. It points
  // from the hand to the weapon.
  if (pickUp) addFoce_(position2(object()) - position2(pickUp->object()));
  if (!isNunchakeChil) {
    used = false;
    if (fixedJoint2D) {
      fixedJoint2D->setEnabled(false);
      fixedJoint2D->setConnectedBody(nullptr);
      // The joint may be a fresh one from update, or have a break force scaled by fixedUpdate, so
      // both values are set again.
      fixedJoint2D->setFrequency(frequencyFj);
      fixedJoint2D->setBreakForce(breakForce);
    }
    if (pickUp) pickUp->resetPickUp();
  }
  // Must run while layerOfBoss still names the holder's body layer.
  if (!layerOfBoss.empty()) ignoreHolderPairs(layerOfBoss, false);
  if (!isNunchakeChil) {
    object().setLayer(0);
    transform().setParent(nullptr);
    swapColorOnHit.reset();
  }
  if (isNunchake && stickChil) {
    stickChil->used = false;
    // The swinging part leaves its side's layer with its handle, or it would pass through that side's weapons.
    stickChil->object().setLayer(0);
    // With an empty name the swinging part does not give the same pairs back a second time in a
    // reset of its own.
    stickChil->layerOfBoss.clear();
  }
  pickUp.reset();
  if (transAxe) {
    int blade = Layers::index("Axe");
    if (blade >= 0) transAxe->setLayer(blade);
    transAxe->tag = "Untagged";
  }
  layerOfBoss.clear();
}

// The pairs are global; a drop gives them back only when no other held weapon still needs them,
// or the holder's other weapon would start hitting its own body.
void StickWeaponScript::ignoreHolderPairs(const std::string& bodyLayer, bool ignore) {
  PhysicsSystem* physics = PhysicsSystem::of(*this);
  int side = sideLayer();
  int body = Layers::index(bodyLayer);
  if (!physics || side < 0) return;
  bool bodyPairNeeded = false, limitPairNeeded = false;
  if (!ignore)
    for (StickWeaponScript* other : object().runtime().findAllOfType<StickWeaponScript>()) {
      // This weapon's own swinging part still has used set at this point of a drop, so it must not
      // count as another weapon.
      if (other == this || other == stickChil.get() || !other->used || other->sideLayer() != side) continue;
      // When one fighter holds two weapons, dropping one keeps both pairs ignored. If the other
      // weapon belongs to a teammate with a different body layer, only the limit pair stays
      // ignored.
      limitPairNeeded = true;
      if (other->layerOfBoss == bodyLayer) bodyPairNeeded = true;
    }
  if (body >= 0 && !bodyPairNeeded) physics->ignoreLayerCollision(body, side, ignore);
  if (MaskLimit >= 0 && !limitPairNeeded) physics->ignoreLayerCollision(side, MaskLimit, ignore);
}

// Blows are impulses whatever the step length, so a slow-motion step turns the same blow into a
// larger joint force; the break force follows the step, or every blow's slow motion would shake
// the weapons out of the hands.
void StickWeaponScript::fixedUpdate() {
  if (!used || isNunchakeChil || !fixedJoint2D || fixedJoint2D->destroyed() || Time::fixedDelta <= 0) return;
  // At half the reference step the limit doubles, from 3000 to 6000.
  fixedJoint2D->setBreakForce(breakForce * Time::referenceStep / Time::fixedDelta);
}

void StickWeaponScript::update() {
  // A weapon that never had a joint takes this path too, on its first update.
  if (!fixedJoint2D || fixedJoint2D->destroyed()) {
    // Broken under a too-strong pull: a fresh joint, kept out of the world, and the weapon drops.
    fixedJoint2D = object().addComponent<FixedJoint>();
    fixedJoint2D->setEnabled(false);
    resetStick();
  }
  // Contacts on the swinging part check its own used flag, so it has to follow the handle's.
  if (isNunchakeChil && stickParent) used = stickParent->used;
}

void StickWeaponScript::onCollisionEnter(Collision& collision) {
  if (!used) return;
  SceneObject& other = collision.object();
  if (other.compareTag("platform") && !contactPlatform && !attacked && collision.contactCount > 0) {
    // The holder is given the direction from the contact point to the weapon, at most once in a
    // second of real time.
    if (movement) movement->add_force_FixAI(position2(object()) - collision.point(0));
    resetContactPlatform();
    return;
  }
  ruleWeaponClash(collision);
}

void StickWeaponScript::onCollisionStay(Collision& collision) {
  if (used) ruleWeaponClash(collision);
}

// Returns true when the clash led to a blow. Lasting contact calls this again, so weapons kept
// pressed together strike anew once both one-second flags have cleared.
bool StickWeaponScript::ruleWeaponClash(Collision& collision) {
  if (!collision.object().compareTag("Weapon_Stick") || contactWeapon || attacked || collision.contactCount == 0)
    return false;
  Vec2 p = collision.point(0);
  // Contact at (1, 0) and a centre at (3, 0) give the direction (2, 0), so the weapon is knocked
  // away from the contact.
  attack_Stick(position2(object()) - p, p);
  resetContactWeapon();
  return true;
}

void StickWeaponScript::attack_Stick(Vec2 direction, Vec2 pos) {
  attacked = true;
  // The length of direction does not count, as power sets the strength; applying the force at pos
  // rather than at the centre can also turn the weapon.
  if (rg2d) rg2d->addStepForceAtPosition(direction.normalized() * power, pos);
  startRoutine(_attacked());
}

Routine StickWeaponScript::_attacked() {
  // Real time keeps slow motion from stretching the pause between blows.
  co_await waitRealSeconds(1.0);
  attacked = false;
}

void StickWeaponScript::addFoce_(Vec2 direction) {
  if (swapColorOnHit) swapColorOnHit->add_force(direction, 1.0f);
  if (movement) movement->add_force(direction);
  if (rg2d) rg2d->addStepForce(direction.normalized() * power);
}

void StickWeaponScript::addFoce_Pistol(Vec2 direction) { pistolRecoil(direction, 0.4f); }
void StickWeaponScript::addFoce_Pistol_01(Vec2 direction) { pistolRecoil(direction, 0.2f); }

// The weapon gets 0.7 of its power either way; handRatio changes only the hand's share, 0.2 for
// the jerk back and 0.4 for the jerk forward.
void StickWeaponScript::pistolRecoil(Vec2 direction, float handRatio) {
  if (swapColorOnHit) swapColorOnHit->add_force(direction, handRatio);
  if (rg2d) rg2d->addStepForce(direction.normalized() * power * 0.7f);
}

// Only the first call sets blockdame and starts the check; later ones just raise the count, which
// prolongs the block.
void StickWeaponScript::resetBlockDame() {
  ++countBlockDame;
  if (blockdame) return;
  countBlockDameLate = countBlockDame;
  blockdame = true;
  startRoutine(_checkBlockDame());
}

// Ends the block once a quarter second has passed without a new call. With calls at 0 and 0.1 s,
// the counts at 0.25 s are 2 and 1, so the check runs again; at 0.5 s both are 2 and blockdame
// clears.
Routine StickWeaponScript::_checkBlockDame() {
  co_await waitRealSeconds(0.25);
  if (countBlockDameLate == countBlockDame) {
    blockdame = false;
    countBlockDame = countBlockDameLate = 0;
  } else {
    countBlockDameLate = countBlockDame;
    startRoutine(_checkBlockDame());
  }
}

void StickWeaponScript::resetContactPlatform() {
  contactPlatform = true;
  startRoutine(_contactPlatform());
}

Routine StickWeaponScript::_contactPlatform() {
  co_await waitRealSeconds(1.0);
  contactPlatform = false;
}

// Kept apart from attacked, which a swing from the weapon's sensor sets as well; a clash sets
// both.
void StickWeaponScript::resetContactWeapon() {
  contactWeapon = true;
  startRoutine(_contactWeapon());
}

Routine StickWeaponScript::_contactWeapon() {
  co_await waitRealSeconds(1.0);
  contactWeapon = false;
}

TB_COMPONENT(StickWeaponScript) {
  type.field("colorNormal", &StickWeaponScript::colorNormal)
      .field("colorBlock", &StickWeaponScript::colorBlock)
      .field("isDagger", &StickWeaponScript::isDagger)
      .field("isBaton", &StickWeaponScript::isBaton)
      .field("isNunchake", &StickWeaponScript::isNunchake)
      .field("stickParent", &StickWeaponScript::stickParent)
      .field("isNunchakeChil", &StickWeaponScript::isNunchakeChil)
      .field("stickChil", &StickWeaponScript::stickChil)
      .method("resetContactPlatform", &StickWeaponScript::resetContactPlatform)
      .method("resetContactWeapon", &StickWeaponScript::resetContactWeapon)
      .method("fixNunchakeChil", &StickWeaponScript::fixNunchakeChil);
}
