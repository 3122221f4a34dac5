#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

class HealthScript;
struct LimbRule;
class MovementScript;
class SetupScript;
class PickUpWeapon;
class StickWeaponScript;

// One limb of a ragdoll fighter: configured from its fighter when created, judges its
// own contacts as blows, clashes, spikes, weapons or bumps, and turns them into damage,
// knockback and a hit flash.
class SwapColorOnHit : public tb::Behaviour {
 public:
  // Template-set.
  std::string nameTag;        // body-part name, or empty for an attacking part
  std::string nameTagAttack;  // attack suffix of an attacking part
  bool isLeg = false;
  tb::Ref<SwapColorOnHit> LegLess;
  tb::Ref<tb::SceneObject> goTrigger;
  bool isColorLocal = false;
  tb::Color ColorLocal;
  bool modeBoxer_Fix = false;

  // Filled at creation and start.
  tb::RigidBody* rg2d = nullptr;
  tb::Ref<MovementScript> movement;
  tb::Ref<HealthScript> healthScript;
  tb::Ref<SetupScript> setup;
  tb::FixedJoint* fixedJoint2D = nullptr;
  PickUpWeapon* pickUp = nullptr;
  std::vector<tb::SpriteRenderer*> spr;
  tb::Color colorNormal, colorHit, colorHitA;
  int orderLayerNormal = 0;
  float timedelay = 0.1f;
  std::string tagHit;
  std::string tagName;
  std::string tagTriggerCheckAttack;
  bool isHit = false;
  bool isPlayer = false;
  bool isHead = false;
  bool isBody = false;
  bool isHand = false;
  tb::Transform* trans_pointAT = nullptr;
  float power = 0;
  float ratioAddForceHit = 0.6f;
  float ratioAddForceDame = 7.0f;
  float ratioPowerAttack = 0.26f;
  bool isVibration = false;
  bool modeBoxer = false;
  bool bolbox = false;
  bool autoAttack = false;
  float ratioAttack = 100.0f;
  bool fixWeapon = false;
  tb::SceneObject* boxBoxCollider = nullptr;
  std::string nameboxBoxColl;
  tb::Vec2 limit;  // lower-leg hinge limits, degrees
  // Other objects' behaviours, which may be destroyed before this limb.
  tb::Ref<StickWeaponScript> stickWeapon;
  tb::Ref<SwapColorOnHit> tempSwap;
  bool callStart = false;
  bool attacked = false;
  bool blockAddforceFixLeg = false;
  bool death = false;
  bool blockdame = false;
  bool blockdame_death = false;
  bool shield = false;
  bool delayAddForce = false;

  void awake() override;
  void start() override;
  void onTriggerEnter(tb::Collider& other) override;
  void onTriggerStay(tb::Collider& other) override;
  void onCollisionEnter(tb::Collision& collision) override;

  // Limb knockback.
  void add_force(tb::Vec2 direction, float ratio);
  void add_forceFix_Leg(tb::Vec2 direction, float ratio);
  void add_froce_fixStay(tb::Vec2 direction, float ratio);
  void addForce_Attack(tb::Vec2 direction);

  // Damage to the owning fighter: with slow motion, booster, sound and vibration, or plain.
  void changeHealth(int value);
  void changeHealthNotSlow(int value);

  // Hit flash, the pop-up text and the short windows.
  void changeColorOnHit();
  tb::Routine waitEndFrame(tb::Vec3 position, std::string nameHit, std::string useSkill);
  void BlockDame_();
  void delayShield();

  // Start-up again on a reused enemy.
  void offCalls() { callStart = false; }
  // Start-up, once since the last offCalls; the endless spawner runs it on pooled enemies.
  void startUp();

  // Hooks of the fighter's death and revive.
  void add_froceOnDeath();
  void BlockDame_Death();
  void Destroythisgo(float time);
  void revivePlayer();

  // Mutes the trigger hooks the limb has no use for: it never swings on its own, and holds no weapon
  // to push off with. autoAttack, isHit, pickUp and modeBoxer are written only at awake and start-up,
  // and the hand calls this whenever it takes or frees a weapon.
  void muteIdleTriggers();

  // Sprite colour and order of every sprite that does not keep its own colour.
  void paint(tb::Color color, int order);

 private:
  // The contact rules in their order; each returns true when it handled the contact.
  bool ruleSpikes(tb::SceneObject& other, tb::Vec2 p);
  bool ruleWeapon(tb::SceneObject& other, tb::Vec2 p);
  bool ruleClash(tb::SceneObject& other, SwapColorOnHit* t, tb::Vec2 p);
  bool ruleBlow(tb::SceneObject& other, SwapColorOnHit* t, tb::Vec2 p);
  bool ruleHeadClash(tb::SceneObject& other, SwapColorOnHit* t, tb::Vec2 p);
  bool ruleLimbs(tb::SceneObject& other, SwapColorOnHit* t, tb::Vec2 p);
  void ruleFriendlyBump(SwapColorOnHit* t, tb::Vec2 p);
  void pushAway(tb::Vec2 p, float ratio);
  void hitEffects(tb::Vec2 p);
  void popUp(tb::Vec2 p, const std::string& kind);
  void tail(SwapColorOnHit* t);
  // Usable as the other side of a limb rule: alive, enabled and outside its damage block.
  bool open() const { return enabled() && !blockdame; }
  void autoAttackOn(tb::Collider& other);
  void weaponHoldPush(tb::Collider& other);
  void attachExtraCollider(const char* templateName, const char* siblingName);
  // Siblings are the other children of this limb's parent, the fighter's root.
  tb::SceneObject* sibling(std::string_view name) const;
  tb::BoxCollider* siblingBox(std::string_view name) const;
  void ignoreSiblings(std::span<const char* const> names);
  void applyRule(const LimbRule& rule);
  void addLegFix();
  tb::Routine delayHit();
  tb::Routine _blockDame();
  tb::Routine _delayShield();
  tb::Routine DelayAddForce();
  tb::Routine delayAttack();
  tb::Routine _delayBlockAddforceFixLeg();
};
