#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

class MovementScript;
class PickUpWeapon;
class SwapColorOnHit;

// A melee weapon or firearm: lies loose in the arena until a hand takes it, then hangs on
// that hand by a fixed joint and hurts whatever limb of the other side it is swung into.
class StickWeaponScript : public tb::Behaviour {
 public:
  tb::Color colorNormal;
  tb::Color colorBlock;
  std::vector<tb::SpriteRenderer*> sprs;
  bool used = false;  // held in a hand
  tb::Ref<tb::FixedJoint> fixedJoint2D;
  bool ofPlayer = false;  // the last holder is on the player's side
  tb::RigidBody* rg2d = nullptr;
  float power = 0;
  tb::Ref<MovementScript> movement;
  int wp_maskOfPlayer = -1;
  int wp_maskOfEnemy = -1;
  int MaskLimit = -1;
  float frequencyFj = 16.0f;
  float breakForce = 3000.0f;
  std::string layerOfBoss;  // the holder's body layer; empty when free
  tb::Ref<PickUpWeapon> pickUp;
  tb::Ref<SwapColorOnHit> swapColorOnHit;
  bool blockdame = false;  // the no-damage window after a blow
  bool attacked = false;   // swing lock
  bool isDagger = false;
  bool isBaton = false;
  bool isNunchake = false;
  tb::Ref<StickWeaponScript> stickParent;  // on a nunchaku's swinging part: its handle
  bool isNunchakeChil = false;
  tb::Ref<StickWeaponScript> stickChil;  // on a nunchaku's handle: its swinging part
  tb::Ref<tb::SceneObject> transAxe;     // the axe's blade, "AxeCollider"
  int countBlockDame = 0;
  int countBlockDameLate = 0;
  bool contactPlatform = false;
  bool contactWeapon = false;

  void awake() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(tb::Collision& collision) override;
  void onCollisionStay(tb::Collision& collision) override;

  void SetupStick(tb::RigidBody* rg2d, tb::Vec3 pos, const std::string& layerName, bool stateOfP,
                  MovementScript* movementTemp, PickUpWeapon* pickUpTemp, SwapColorOnHit* swapTemp, bool isLeft);
  void resetStick();
  void attack_Stick(tb::Vec2 direction, tb::Vec2 pos);
  // Recoil after striking a limb; also pushes the hand and the holder.
  void addFoce_(tb::Vec2 direction);
  // Recoils of a firearm's shot: forward push (hand ratio 0.4) and the jerk back (0.2).
  void addFoce_Pistol(tb::Vec2 direction);
  void addFoce_Pistol_01(tb::Vec2 direction);
  void resetBlockDame();
  void resetContactPlatform();
  void resetContactWeapon();
  void fixNunchakeChil() { used = false; }

 private:
  int sideLayer() const { return ofPlayer ? wp_maskOfPlayer : wp_maskOfEnemy; }
  void ignoreHolderPairs(const std::string& bodyLayer, bool ignore);
  bool ruleWeaponClash(tb::Collision& collision);
  void pistolRecoil(tb::Vec2 direction, float handRatio);
  tb::Routine _attacked();
  tb::Routine _contactPlatform();
  tb::Routine _contactWeapon();
  tb::Routine _checkBlockDame();
};
