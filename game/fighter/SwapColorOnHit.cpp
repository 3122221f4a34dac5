/*
 * Settles from a limb's template fields whether it strikes or can be hurt, then turns its contacts
 * into pushes, damage, colour flashes, sounds and pop-up texts. awake finds the fighter's shared
 * scripts up the tree, tags the limb and sets up its joints and extra collider; startUp follows
 * once with the colours and the extra collider's ignored sibling. Collisions go through an ordered
 * list of rules that share the push, damage and effect helpers, while triggers drive automatic
 * attacks and the push of a held weapon. Flags such as blockdame, shield, attacked and
 * delayAddForce go up at a contact and are lowered by routines, so one touch does not count again
 * and again.
 */
#include "game/fighter/SwapColorOnHit.h"

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Vibration.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/FixLegContact.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/Limb.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SetupScript.h"
#include "game/fx/HiAManScript.h"
#include "game/fx/HitCircleManager.h"
#include "game/fx/HitSmokeManager.h"
#include "game/fx/SkillTextManager.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/GUIManager.h"
#include "game/settings/SoundManager.h"
#include "game/weapons/PickUpWeapon.h"
#include "game/weapons/StickWeaponScript.h"
#include "game/weapons/TypeAttack.h"

using namespace tb;

namespace {
// Without a GUIManager in the scene the normal rules apply.
bool boxerMode() { return GUIManager::Instance && GUIManager::Instance->modeBoxer; }

// The name of the attack kind of a striking object (its own or its nearest ancestor's).
std::string attackKind(const SceneObject& striker) {
  const TypeAttack* kind = striker.getComponentInParent<TypeAttack>();
  return kind ? typeAttackName(kind->typeAttack) : "";
}

Vec2 position2(const SceneObject& o) { return o.transform().position().xy(); }

// Names must match exactly, spaces included: the chest's name ends in one. The head has no rule,
// so it gives null and keeps its template's joint.
const LimbRule* ruleFor(std::string_view limb) {
  for (const LimbRule& rule : limbRules)
    if (limb == rule.limb) return &rule;
  return nullptr;
}
}  // namespace

void SwapColorOnHit::awake() {
  ratioAddForceHit = 0.6f;
  ratioAddForceDame = 7.0f;
  healthScript = object().getComponentInParent<HealthScript>();
  setup = object().getComponentInParent<SetupScript>();
  movement = object().getComponentInParent<MovementScript>();
  rg2d = object().getComponent<RigidBody>();
  fixedJoint2D = object().getComponent<FixedJoint>();
  spr = object().getComponentsInChildren<SpriteRenderer>();
  if (movement) power = movement->power;
  blockdame = isHead = shield = isHit = false;

  if (setup) {
    int layer = Layers::index(setup->fix_nameOfLayer);
    if (layer >= 0) object().setLayer(layer);
    tagName = setup->nameLayer_body;
    timedelay = setup->timedelay;
  }
  // A filled nameTag makes a limb that can be hurt, and tagHit is then the other side's attack
  // tag. Otherwise the side is put before nameTagAttack: "Player" and "Attack" would give
  // "PlayerAttack", the very tag an enemy's hurtable limbs look for.
  if (!nameTag.empty()) {
    object().tag = nameTag;
    isHit = true;
    tagHit = tagName == "Player" ? "EnemyAttack" : "PlayerAttack";
  } else if (!nameTagAttack.empty()) {
    object().tag = tagName + nameTagAttack;
  }
  isPlayer = tagName == "Player";
  isHead = nameTag == "HEAD";
  blockdame_death = false;
  isBody = nameTag == "BODY";
  isHand = nameTag == "ARM";
  // "LEG" is written only after isHit and the object's tag are settled. Set earlier, it would turn
  // a striking leg into a hurtable limb.
  if (isLeg) {
    pickUp = object().getComponent<PickUpWeapon>();
    nameTag = "LEG";
  }
  death = false;
  tagTriggerCheckAttack = isPlayer ? "SLOWTRIGGER" : "SLOW_PLAYER";
  if (!isHit)
    if (SceneObject* point = object().findChild("PointForce")) trans_pointAT = &point->transform();
  if (setup) {
    autoAttack = setup->autoAttack;
    ratioAttack = setup->ratioAttack;
  }
  bolbox = boxerMode();

  // With a fighter power of 50, an automatic attack pushes with 50 * 0.26 = 13 per unit of
  // distance to the target, and in boxer mode with 25 * 0.3 = 7.5.
  if (bolbox) {
    ratioPowerAttack = 0.3f;
    power /= 2.0f;
    ratioAddForceDame = 6.0f;
  } else {
    ratioPowerAttack = 0.26f;
  }
  if (rg2d) rg2d->setInertia(0.31f);
  // The rule comes after the flags and the boxer values: "HAND" must not disturb isHand, which was
  // read from "ARM", and a shin's softer ratios must replace those set above.
  if (const LimbRule* rule = ruleFor(object().name)) applyRule(*rule);
  if (object().name == Limb::ThighLeft && !bolbox) addLegFix();

  isVibration = BadLogic::isVibration;
  fixWeapon = pickUp != nullptr;
  if (fixedJoint2D) fixedJoint2D->setDampingRatio(1.0f);
  muteIdleTriggers();
}

// Applies one row of limbRules. The left shin, for example, gets a 6 hertz fixed joint and a hinge
// to the left thigh limited to -10..43 degrees.
void SwapColorOnHit::applyRule(const LimbRule& rule) {
  if (fixedJoint2D) fixedJoint2D->setFrequency(rule.jointFrequency);
  if (rule.hand) nameTag = "HAND";
  if (rule.extraCollider) attachExtraCollider(rule.extraCollider, rule.extraIgnores);
  ignoreSiblings(rule.ignores);
  if (!rule.hingeTo) return;
  // A hinged lower leg takes weaker knockback in both modes: 0.2 instead of 0.6 for a clash, and 4
  // instead of 7 (6 in boxer mode) for a damaging blow.
  ratioAddForceHit = 0.2f;
  ratioAddForceDame = 4.0f;
  // A hinge that the template already brings keeps its own anchor and limits.
  if (object().getComponent<HingeJoint>()) return;
  limit = rule.hingeLimits;
  SceneObject* upper = sibling(rule.hingeTo);
  auto* hinge = object().addComponent<HingeJoint>();
  hinge->setAutoConfigureConnectedAnchor(true);
  hinge->setAnchor({0, 0.9678017f});
  hinge->setLimits(limit.x, limit.y);
  hinge->setUseLimits(true);
  hinge->setEnableCollision(false);
  hinge->setConnectedBody(upper ? upper->getComponent<RigidBody>() : nullptr);
}

// The left thigh keeps the two legs from crossing for good.
void SwapColorOnHit::addLegFix() {
  // One FixLegContact serves both legs, so only the left thigh adds it. Its limbs and points are
  // filled in before SetOnStart, and checking is turned on last.
  auto* fix = object().addComponent<FixLegContact>();
  fix->swapMain = this;
  SceneObject* right = sibling(Limb::ThighRight);
  fix->swapDual = right ? right->getComponent<SwapColorOnHit>() : nullptr;
  SceneObject* pointMain = object().findChild("PointForce");
  SceneObject* pointDual = right ? right->findChild("PointForce") : nullptr;
  fix->pointMain = pointMain ? &pointMain->transform() : nullptr;
  fix->pointDual = pointDual ? &pointDual->transform() : nullptr;
  fix->SetOnStart();
  fix->checking = true;
}

// Limbs find each other by name under their common parent, so a limb moved elsewhere in the tree
// is no longer found and its pairing is skipped.
SceneObject* SwapColorOnHit::sibling(std::string_view name) const {
  SceneObject* parent = object().parent();
  return parent ? parent->findChild(name) : nullptr;
}

BoxCollider* SwapColorOnHit::siblingBox(std::string_view name) const {
  SceneObject* s = sibling(name);
  return s ? s->getComponent<BoxCollider>() : nullptr;
}

void SwapColorOnHit::ignoreSiblings(std::span<const char* const> names) {
  auto* physics = object().runtime().system<PhysicsSystem>();
  BoxCollider* own = object().getComponent<BoxCollider>();
  if (!physics || !own) return;
  // Unused slots of a rule's ignores are null and are passed over.
  for (const char* name : names)
    if (name)
      if (BoxCollider* other = siblingBox(name)) physics->ignoreCollision(*own, *other);
}

void SwapColorOnHit::attachExtraCollider(const char* templateName, const char* siblingName) {
  SceneObject* copy = instantiate(templateName, transform().position(), transform().rotation(), &object());
  // The sibling is only remembered by name here; startUp looks it up and makes the two colliders
  // ignore each other.
  nameboxBoxColl = siblingName;
  if (!copy) return;
  copy->transform().setLocalPosition({0, 0, 0});
  copy->transform().setLocalRotation(0);
  if (setup) {
    int layer = Layers::index(setup->fix_nameOfLayer);
    if (layer >= 0) copy->setLayer(layer);
  }
  boxBoxCollider = copy;
}

void SwapColorOnHit::start() { startUp(); }

void SwapColorOnHit::startUp() {
  // Makes a second call harmless, so start may follow an earlier direct call.
  if (callStart) return;
  if (boxBoxCollider) {
    auto* physics = object().runtime().system<PhysicsSystem>();
    BoxCollider* extra = boxBoxCollider->getComponent<BoxCollider>();
    BoxCollider* other = siblingBox(nameboxBoxColl);
    if (physics && extra && other) physics->ignoreCollision(*extra, *other);
  }
  // Draw order is 0 for the fighter's colour and 1 for a limb's own colour, plus 1 for a head: a
  // head with its own colour is drawn at 2, and at 3 while it flashes.
  if (!isColorLocal) {
    colorNormal = setup ? setup->colorNormal : Color::white();
    orderLayerNormal = 0;
  } else {
    colorNormal = ColorLocal;
    orderLayerNormal = 1;
  }
  if (isHead) orderLayerNormal += 1;
  if (setup) {
    colorHit = setup->colorHit;
    colorHitA = setup->coloHitA;
  }
  paint(colorNormal, orderLayerNormal);
  modeBoxer = boxerMode();
  // Repeated because modeBoxer, which the mask depends on, has only now been read.
  muteIdleTriggers();
  callStart = true;
}

void SwapColorOnHit::paint(Color color, int order) {
  for (SpriteRenderer* s : spr) {
    // Sprites tagged "BLOCKCOLOR" keep their own colour and order through hits.
    if (s->object().compareTag("BLOCKCOLOR")) continue;
    s->color = color;
    s->orderInLayer = order;
  }
}

// Switches off the trigger callbacks that would return at their first test. The mask is a
// snapshot: when autoAttack, modeBoxer or the held weapon changes, it must be computed again to
// match.
void SwapColorOnHit::muteIdleTriggers() {
  const bool swings = autoAttack && !isHit;  // what autoAttackOn asks first
  const bool pushes = pickUp && pickUp->picked && !modeBoxer;  // what weaponHoldPush asks first
  muteContactHooks((swings ? 0 : hook::TriggerEnter) | (swings || pushes ? 0 : hook::TriggerStay));
}

void SwapColorOnHit::onTriggerEnter(Collider& other) { autoAttackOn(other); }

void SwapColorOnHit::onTriggerStay(Collider& other) {
  autoAttackOn(other);
  weaponHoldPush(other);
}

// Lets a striking limb lunge at an opponent's limb whose trigger it touches. In boxer mode the
// target must also be a limb that can be hurt.
void SwapColorOnHit::autoAttackOn(Collider& other) {
  if (!autoAttack || isHit || blockdame || attacked || !other.compareTag(tagTriggerCheckAttack)) return;
  SwapColorOnHit* t = other.object().getComponentInParent<SwapColorOnHit>();
  if (!t) return;
  if (modeBoxer ? (!t->isHit || t->blockdame) : t->blockdame) return;
  // Set before the chance is drawn, so an attack that the draw turns down also costs the
  // one-second wait.
  attacked = true;
  if (modeBoxer) {
    SceneObject* parent = other.object().parent();
    Log::info((parent ? parent->name : std::string()) + other.object().name + " @attack by @" + object().name);
  }
  addForce_Attack(other.transform().position().xy() - transform().position().xy());
}

void SwapColorOnHit::addForce_Attack(Vec2 direction) {
  bool push = !delayAddForce;
  // The comparison is strict, so a draw of 100 would fail even at a ratio of 100; that ratio
  // therefore skips the draw.
  if (push && ratioAttack != 100.0f) push = static_cast<float>(Random::range(1, 101)) < ratioAttack;
  if (push && rg2d && trans_pointAT)
    rg2d->addStepForceAtPosition(direction * power * ratioPowerAttack, trans_pointAT->position().xy());
  startRoutine(delayAttack());
}

// Pushes the whole fighter back from what its held weapon's leg touches, at most once every half
// real second however long the contact stays.
void SwapColorOnHit::weaponHoldPush(Collider& other) {
  if (modeBoxer || !pickUp || !pickUp->picked || blockAddforceFixLeg || !other.compareTag(tagHit)) return;
  if (movement) movement->add_force(transform().position().xy() - other.transform().position().xy());
  blockAddforceFixLeg = true;
  startRoutine(_delayBlockAddforceFixLeg());
}

Routine SwapColorOnHit::delayAttack() {
  // Real time, so slow motion does not lengthen the pause between attacks.
  co_await waitRealSeconds(1.0);
  attacked = false;
}

Routine SwapColorOnHit::_delayBlockAddforceFixLeg() {
  co_await waitRealSeconds(0.5);
  blockAddforceFixLeg = false;
}

// The contact rules, tested in order until one handles the contact.
void SwapColorOnHit::onCollisionEnter(Collision& collision) {
  tempSwap.reset();
  // For a quarter second after a handled hit, and for good after BlockDame_Death, the limb ignores
  // new collisions altogether.
  if (blockdame) return;
  SceneObject& other = collision.object();
  // A contact without points falls back on the other object's centre.
  Vec2 p = collision.contactCount > 0 ? collision.point(0) : position2(other);
  SwapColorOnHit* t = other.getComponentInParent<SwapColorOnHit>();
  // Touching something that belongs to this same limb must not count as meeting another one.
  if (t == this) t = nullptr;
  // The order decides which rule wins. A rule that returns false may already have pushed the limb,
  // as spikes and blows do under a shield, and the later rules are still tried.
  if (ruleSpikes(other, p)) return;
  if (ruleWeapon(other, p)) return;
  if (ruleClash(other, t, p)) return;
  if (ruleBlow(other, t, p)) return;
  if (ruleHeadClash(other, t, p)) return;
  if (ruleLimbs(other, t, p)) return;
  if (death) return;
  ruleFriendlyBump(t, p);
}

// Spikes and bullets hurt limbs of either kind, 2 on the head and 1 elsewhere. Under a shield the
// limb is only pushed.
bool SwapColorOnHit::ruleSpikes(SceneObject& other, Vec2 p) {
  if (!other.compareTag("SPIKES")) return false;
  pushAway(p, ratioAddForceDame);
  if (shield) return false;
  changeColorOnHit();
  int d = object().compareTag("HEAD") ? 2 : 1;
  if (isPlayer)
    changeHealth(d);
  else
    changeHealthNotSlow(d);
  hitEffects(p);
  std::string kind = attackKind(other);
  if (kind == "BULLET") other.setActive(false);
  popUp(p, kind);
  delayShield();
  BlockDame_();
  return true;
}

bool SwapColorOnHit::ruleWeapon(SceneObject& other, Vec2 p) {
  if (!other.compareTag("Weapon_Stick")) return false;
  stickWeapon = other.getComponentInParent<StickWeaponScript>();
  StickWeaponScript* weapon = stickWeapon.get();
  // Only a weapon in use by the other side, and not blocked itself, counts.
  if (!weapon || !weapon->used || weapon->blockdame || weapon->ofPlayer == isPlayer) return false;
  // A striking limb parries the weapon with a puff of smoke; a hurtable one loses 1, the head
  // included.
  if (!isHit) {
    if (HitSmokeManager::Instance) HitSmokeManager::Instance->playEffect(p);
  } else if (!shield) {
    changeColorOnHit();
    changeHealth(1);
    delayShield();
    popUp(p, attackKind(other));
    hitEffects(p);
  }
  pushAway(p, ratioAddForceDame);
  weapon->addFoce_(p - position2(object()));
  BlockDame_();
  weapon->resetBlockDame();
  return true;
}

// Two striking limbs meet: both fighters are thrown apart and nobody loses health. Only the
// player's limb acts, so the pair is not handled twice.
bool SwapColorOnHit::ruleClash(SceneObject& other, SwapColorOnHit* t, Vec2 p) {
  if (!isPlayer || isHit || modeBoxer || modeBoxer_Fix || !other.compareTag("EnemyAttack")) return false;
  if (!t || t->modeBoxer_Fix || !t->open()) return false;
  Vec2 away = position2(t->object()) - p;
  t->add_force(away, ratioAddForceHit);
  if (t->movement) t->movement->add_force(away);
  if (HitSmokeManager::Instance) HitSmokeManager::Instance->playEffect(p);
  pushAway(p, ratioAddForceHit);
  tail(t);
  return true;
}

// The ordinary blow: a hurtable limb is touched by an opponent's striking limb. Victim and striker
// are driven apart, then the victim loses 2 on the head or 1 elsewhere.
bool SwapColorOnHit::ruleBlow(SceneObject& other, SwapColorOnHit* t, Vec2 p) {
  if (!other.compareTag(tagHit)) return false;
  tempSwap = t;
  if (!isHit || !t || !t->enabled() || t->modeBoxer_Fix || object().compareTag("LEG") || t->blockdame) return false;
  pushAway(p, ratioAddForceDame);
  Vec2 recoil = p - position2(object());
  if (t->movement) t->movement->add_force(recoil);
  t->add_force(recoil, ratioAddForceDame);
  if (shield) return false;
  changeColorOnHit();
  changeHealth(object().compareTag("HEAD") ? 2 : 1);
  hitEffects(p);
  popUp(p, attackKind(other));
  tail(t);
  return true;
}

// Heads collide: only the player's head runs this, and it deals the damage for both. Each loses 2
// before any booster, but a head under its shield loses nothing.
bool SwapColorOnHit::ruleHeadClash(SceneObject& other, SwapColorOnHit* t, Vec2 p) {
  if (!isHead || !isPlayer || modeBoxer_Fix || !other.compareTag("HEAD") || !t || !t->open()) return false;
  t->add_force(p - position2(object()), ratioAddForceDame);
  if (!t->shield) {
    t->changeColorOnHit();
    t->changeHealth(2);
    t->delayShield();
  }
  pushAway(p, ratioAddForceDame);
  if (shield) {
    BlockDame_();
    t->BlockDame_();
    return true;
  }
  changeColorOnHit();
  changeHealth(2);
  popUp(p, "BOUNCE");
  hitEffects(p);
  tail(t);
  return true;
}

// Two hurtable limbs of opposing sides meet. Only a limb struck by a head loses health, 1 point;
// otherwise both fighters are just pushed from the contact toward their own roots.
bool SwapColorOnHit::ruleLimbs(SceneObject& other, SwapColorOnHit* t, Vec2 p) {
  if (!isHit || modeBoxer_Fix || isHead || other.layer() == object().layer()) return false;
  // A touching object without a limb behaviour ends this rule and hands over to the next.
  if (!t || t->tagName == tagName || !t->isHit || t->modeBoxer_Fix || !t->open()) return false;
  if (t->isHead && !shield) {
    changeColorOnHit();
    changeHealth(1);
    hitEffects(p);
    popUp(p, "BUTT");
    delayShield();
  }
  SceneObject* root = object().parent();
  SceneObject* otherRoot = t->object().parent();
  if (movement && root) movement->add_force(position2(*root) - p);
  if (t->movement && otherRoot) t->movement->add_force(position2(*otherRoot) - p);
  BlockDame_();
  t->BlockDame_();
  return true;
}

// Keeps fighters of the same side from clumping: the other one is pushed off, unless such a push
// is already running on it.
void SwapColorOnHit::ruleFriendlyBump(SwapColorOnHit* t, Vec2 p) {
  if (!t || !t->movement || t->movement->addForceFixAI) return;
  if (t->object().parent() == object().parent() || t->isPlayer != isPlayer) return;
  t->movement->add_force_FixAI(p - position2(object()));
}

void SwapColorOnHit::pushAway(Vec2 p, float ratio) {
  Vec2 away = position2(object()) - p;
  if (movement) movement->add_force(away);
  add_force(away, ratio);
}

void SwapColorOnHit::hitEffects(Vec2 p) {
  if (HiAManScript::Instance) HiAManScript::Instance->play(Vec3(p));
  if (HitCircleManager::Instance) HitCircleManager::Instance->playHit(Vec3(p));
}

// The sound plays at once; the text waits for the end of the frame and joins limb and kind, as in
// "HEAD BOUNCE".
void SwapColorOnHit::popUp(Vec2 p, const std::string& kind) {
  if (SoundManager::Instance) SoundManager::Instance->playClipAttack(kind);
  startRoutine(waitEndFrame(Vec3(p), nameTag, kind));
}

void SwapColorOnHit::tail(SwapColorOnHit* t) {
  delayShield();
  BlockDame_();
  if (t) t->BlockDame_();
}

// The parameters are taken by value because the routine resumes after its caller's strings may be
// gone.
Routine SwapColorOnHit::waitEndFrame(Vec3 position, std::string nameHit, std::string useSkill) {
  co_await endOfFrame();
  if (SkillTextManager::Instance) SkillTextManager::Instance->playEffect(position, nameHit + " " + useSkill);
}

void SwapColorOnHit::changeHealth(int value) {
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->_SlowOnHit();
  // The strength booster doubles only what enemies lose: a blow to an enemy's head costs 4 instead
  // of 2.
  int m = !isPlayer && BadLogic::boosterStengh ? 2 : 1;
  if (healthScript) healthScript->changeHealth(m * value);
  if (SoundManager::Instance) SoundManager::Instance->playClipDame();
  if (isPlayer && isVibration) {
    Vibration::vibrate();
    Log::info("RUNGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG");
  }
}

void SwapColorOnHit::changeHealthNotSlow(int value) {
  if (healthScript) healthScript->changeHealth(value);
}

// The direction is normalised, so only the ratio sets the strength: 0.8 * 50 * 7 = 280 for a blow
// with the default ranger and a power of 50. Further pushes within a tenth of a second are
// dropped.
void SwapColorOnHit::add_force(Vec2 direction, float ratio) {
  if (delayAddForce) return;
  Vec2 d = direction.normalized();
  if (rg2d) rg2d->addStepForce(d * BadLogic::ranger * power * ratio);
  // The linked limb is pushed the opposite way, unless this one was tagged "ARM" in its template.
  if (isLeg && LegLess) LegLess->add_forceFix_Leg(d, isHand ? ratio : -ratio);
  delayAddForce = true;
  startRoutine(DelayAddForce());
}

void SwapColorOnHit::add_forceFix_Leg(Vec2 direction, float ratio) {
  if (rg2d && trans_pointAT)
    rg2d->addStepForceAtPosition(direction * (BadLogic::ranger * ratio) * power * 0.3f, trans_pointAT->position().xy());
}

void SwapColorOnHit::add_froce_fixStay(Vec2 direction, float ratio) {
  if (rg2d) rg2d->addStepForce(direction.normalized() * BadLogic::ranger * power * ratio);
}

Routine SwapColorOnHit::DelayAddForce() {
  co_await waitRealSeconds(0.1);
  delayAddForce = false;
}

// With a timedelay of 0.1 the limb shows colorHit for about 0.07 seconds, then colorHitA for 0.1.
// It stays one step forward in draw order until its normal look returns.
void SwapColorOnHit::changeColorOnHit() {
  paint(colorHit, orderLayerNormal + 1);
  startRoutine(delayHit());
}

Routine SwapColorOnHit::delayHit() {
  co_await waitRealSeconds(timedelay / 1.5f);
  for (SpriteRenderer* s : spr)
    if (!s->object().compareTag("BLOCKCOLOR")) s->color = colorHitA;
  co_await waitRealSeconds(timedelay);
  paint(colorNormal, orderLayerNormal);
}

void SwapColorOnHit::BlockDame_() {
  if (blockdame) return;
  blockdame = true;
  startRoutine(_blockDame());
}

Routine SwapColorOnHit::_blockDame() {
  co_await waitRealSeconds(0.25);
  // A block begun just before death must not lift the lasting one.
  if (!blockdame_death) blockdame = false;
}

void SwapColorOnHit::delayShield() { startRoutine(_delayShield()); }

Routine SwapColorOnHit::_delayShield() {
  // The shield lasts to the end of the frame; rules still push a shielded limb but take no health
  // from it.
  shield = true;
  co_await endOfFrame();
  shield = false;
}

// Drops a held weapon, turns the trigger object off and throws the limb outward from the fighter's
// root with twice its power. The body's sideways direction is mirrored.
void SwapColorOnHit::add_froceOnDeath() {
  death = true;
  if (pickUp && pickUp->picked) pickUp->_freeWeapon();
  if (goTrigger) goTrigger->setActive(false);
  SceneObject* parent = object().parent();
  if (!rg2d || !parent) return;
  Vec2 d = transform().position().xy() - parent->transform().position().xy();
  if (isBody) {
    d = d.normalized();
    d.x = -d.x;
  }
  if (isLeg) d = {};
  rg2d->addStepForce(d.normalized() * power * 2.0f);
}

void SwapColorOnHit::BlockDame_Death() {
  blockdame_death = true;
  blockdame = true;
}

void SwapColorOnHit::Destroythisgo(float time) { destroy(&object(), time); }

// blockdame_death has to be cleared too, or the first hit after the revive would block damage for
// good.
void SwapColorOnHit::revivePlayer() { blockdame = death = blockdame_death = shield = false; }

TB_COMPONENT(SwapColorOnHit) {
  // awake branches on the two tags and isLeg, so they must hold their values before it runs.
  type.field("nameTag", &SwapColorOnHit::nameTag)
      .field("nameTagAttack", &SwapColorOnHit::nameTagAttack)
      .field("isLeg", &SwapColorOnHit::isLeg)
      .field("LegLess", &SwapColorOnHit::LegLess)
      .field("goTrigger", &SwapColorOnHit::goTrigger)
      .field("isColorLocal", &SwapColorOnHit::isColorLocal)
      .field("ColorLocal", &SwapColorOnHit::ColorLocal)
      .field("modeBoxer_Fix", &SwapColorOnHit::modeBoxer_Fix);
}
