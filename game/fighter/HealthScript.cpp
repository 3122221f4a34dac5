/*
 * Damage counts up from zero, and reaching health calls death(), which settles the match outcome
 * and starts routines that take the fighter apart over several frames. A revive works the other
 * way: it restores pose, joints and bodies, holds the fighter at the origin for a few seconds and
 * then returns control. The flags deathed and inRevive choose what update() does, and heldBodies_
 * is the list of bodies it works on. The lists of limbs and joints gathered at start-up serve both
 * death and revive.
 */
#include "game/fighter/HealthScript.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/AutoCheckOut.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/SetupScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "game/fx/CameraScript.h"
#include "game/fx/HitBMan.h"
#include "game/fx/HitCircleBMan.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/EndlessModeManager.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/settings/SoundManager.h"

using namespace tb;

// Kept as Ref and tested before use, because limbs and joints can be destroyed while the script
// still holds the list.
template <class T>
static std::vector<Ref<T>> refsOf(const std::vector<T*>& raw) {
  return {raw.begin(), raw.end()};
}

void HealthScript::awake() {
  deathed = false;
  fixedJoint2D = refsOf(object().getComponentsInChildren<FixedJoint>());
  hingeJoint2D = refsOf(object().getComponentsInChildren<HingeJoint>());
  swapColorOnHits = refsOf(object().getComponentsInChildren<SwapColorOnHit>());
  movement = object().getComponent<MovementScript>();
  if (auto* setup = object().getComponent<SetupScript>()) colorDame = setup->colorHit;
}

void HealthScript::start() {
  auto* setup = object().getComponent<SetupScript>();
  isPlayer = setup && setup->nameLayer_body == "Player";
  SceneObject* center = object().findChild(isPlayer ? "FollowPoint" : "CenterPoint");
  centerTrans = center ? &center->transform() : nullptr;
  autoCheckOut = center ? center->getComponent<AutoCheckOut>() : nullptr;
  if (setup) colorDame = setup->colorHit;
  // Zero alpha hides the overlay, so an undamaged fighter shows none; changeHealth raises it.
  colorDame.a = 0;
  for (auto& s : SPR_S_C)
    if (s) {
      s->color = colorDame;
      s->orderInLayer = 3;
    }
  SceneObject* head = object().findChild("HeadPlayer");
  headTrans = head ? &head->transform() : nullptr;

  // The hinges of the lower legs are added by the limbs at their creation, after ours.
  hingeJoint2D = refsOf(object().getComponentsInChildren<HingeJoint>());
  // Recorded at start, before any blow has moved the limbs. Only direct children are taken, as
  // their local poses are relative to this object, which the revive resets first.
  restPoses_.clear();
  for (auto& limb : swapColorOnHits)
    if (limb && limb->object().parent() == &object())
      restPoses_.push_back({&limb->object(), limb->transform().localPosition(), limb->transform().localRotation()});
  if (headTrans) headRest_ = headTrans->localPosition();
}

// Both casts cut off the fraction: 50 damage of 200 health is 25 percent, and 63.75 becomes 63.
// Health of zero or less gives full strength, which also avoids the division.
uint8_t HealthScript::overlayAlpha(int dame, int health) {
  if (health <= 0) return 255;
  int percent = static_cast<int>(static_cast<float>(dame) / static_cast<float>(health) * 100.0f);
  int alpha = static_cast<int>(static_cast<float>(percent) / 100.0f * 255.0f);
  // Overkill keeps the overlay at full strength rather than wrapping back to faint.
  return static_cast<uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

void HealthScript::paintOverlays() {
  for (auto& s : SPR_S_C)
    if (s) s->color = colorDame;
}

// Also runs for a fighter already dead: dame goes on growing and death() returns at once.
void HealthScript::changeHealth(int value) {
  dame += value;
  if (Log::level() <= LogLevel::Debug)  // spares building the line on every hit when it goes nowhere
    Log::debug(object().name + " damage " + std::to_string(dame) + "/" + std::to_string(health) + " at " +
               std::to_string(Time::time));
  colorDame.a = overlayAlpha(dame, health) / 255.0f;
  paintOverlays();
  if (healthbar) {
    healthbar->setActive(true);
    Transform& t = healthbar->transform();
    // The bar's first child is scaled by the share of damage taken, so it grows as the fighter
    // weakens: 50 of 200 gives 0.25.
    if (t.childCount() > 0)
      t.child(0)->setLocalScale({health > 0 ? static_cast<float>(dame) / static_cast<float>(health) : 1.0f, 1, 1});
  }
  if (dame >= health) death();
}

void HealthScript::resetDame() {
  dame = 0;
  colorDame.a = 0;
  paintOverlays();
}

// 50 damage of 200 health leaves 75; 250 of 200 would be -25 and gives 0.
int HealthScript::perHealthLeft() const {
  if (health <= 0) return 0;
  // Damage past the health (blows landing on a fighter already dead) leaves nothing, not less.
  const int left = static_cast<int>(static_cast<float>(health - dame) / static_cast<float>(health) * 100.0f);
  return std::clamp(left, 0, 100);
}

void HealthScript::death() {
  // One death per life: a second run would start the routines and the removal again. The revive
  // clears the flag.
  if (deathed) return;
  if (SoundManager::Instance) SoundManager::Instance->playClip_Dead();
  if (SlowMotionScript::Instance) {
    SlowMotionScript::Instance->_SlowOnHit();
    SlowMotionScript::Instance->_slowOnDeath();
  }
  if (movement) movement->setEnabled(false);
  if (isPlayer) {
    // A player who falls after the match is won does not turn it into a loss.
    if (!BadLogic::win) {
      BadLogic::lose = true;
      startRoutine(delayGameover());
    }
  } else if (endlessMode) {
    startRoutine(delay_getEnemy());
    // The two seconds leave room for the one-second wait of delay_getEnemy, which runs on this
    // object.
    destroy(&object(), 2.0f);
  } else {
    if (EnemiesManager::Instance) EnemiesManager::Instance->removeEnemy_(transform().position());
    destroy(&object(), 4.0f);
  }
  startRoutine(_delay());
  deathed = true;
  // Gathered before _delay() unparents an enemy's limbs, since the search covers only what still
  // hangs under this object.
  heldBodies_ = refsOf(object().getComponentsInChildren<RigidBody>());
  if (CameraScript::Instance && centerTrans) CameraScript::Instance->_RemoveTarger(centerTrans);
}

Routine HealthScript::_delay() {
  // Moves the camera point onto the head first, so the effects below play at the head when the
  // fighter has such a point.
  if (autoCheckOut) autoCheckOut->_findParentHead();
  co_await endOfFrame();
  Vec3 at = centerTrans ? centerTrans->position() : transform().position();
  if (HitCircleBMan::Instance) HitCircleBMan::Instance->play(at);
  co_await endOfFrame();
  if (HitBMan::Instance) HitBMan::Instance->play(at);
  co_await endOfFrame();
  // Fixed joints go first, the hinges a frame later and the limbs after that, so the fighter comes
  // apart in steps.
  for (auto& j : fixedJoint2D)
    if (j) j->setEnabled(false);
  co_await endOfFrame();
  for (auto& j : hingeJoint2D)
    if (j) j->setEnabled(false);
  co_await endOfFrame();
  const float linger = endlessMode ? 3.0f : 4.0f;
  for (auto& limb : swapColorOnHits) {
    if (!limb) continue;
    limb->add_froceOnDeath();
    // An enemy's limbs are detached to outlast its object: in endless mode the object goes after 2
    // seconds and the limbs after 3. The player's stay attached because a revive needs them.
    if (!isPlayer) limb->transform().setParent(nullptr);
    limb->setEnabled(false);
    limb->BlockDame_Death();
    if (!isPlayer) limb->Destroythisgo(linger);
  }
}

Routine HealthScript::delayGameover() {
  GUIScreenSpace* hud = GUIScreenSpace::Instance;
  if (hud) {
    if (GUIManager::Instance && GUIManager::Instance->TwoPlayerSolo)
      hud->setTextSoloMode("1");
    else
      hud->setTextOnLose();
    if (hud->btnPause) hud->btnPause->setActive(false);
  }
  // Real seconds, so the slow motion started by the death does not stretch the wait.
  co_await waitRealSeconds(5.0);
  if (GUIManager::Instance) GUIManager::Instance->OnLose();
}

Routine HealthScript::delay_getEnemy() {
  co_await waitRealSeconds(1.0);
  // Looked up after the wait, as the manager may have gone meanwhile.
  if (!EndlessModeManager::Instance_) co_return;
  CameraScript* cam = CameraScript::Instance;
  Vec3 at = cam && cam->player ? cam->player->transform().position() : Vec3{};
  EndlessModeManager::Instance_->_GetEnemy(at);
}

void HealthScript::RevivePlayer() { startRoutine(delay_revivePlayer()); }

// Called by the revive routine and by every update while inRevive is set, so physics cannot carry
// the fighter off between frames.
void HealthScript::holdAtRevivePoint() {
  transform().setPosition(posHead);
  transform().setRotation(0);
  if (headTrans) headTrans->setLocalPosition(headRest_);
  // Held in place, the bodies must not keep gathering speed from gravity.
  for (auto& body : heldBodies_)
    if (body) {
      body->setVelocity({0, 0});
      body->setAngularVelocity(0);
    }
}

Routine HealthScript::delay_revivePlayer() {
  co_await waitRealSeconds(0.5);
  if (CameraScript::Instance) CameraScript::Instance->slowCam();
  inRevive = true;
  posHead = {0, 0, 0};
  transform().setPosition(posHead);
  transform().setRotation(0);
  // The limbs return to their places before the joints are enabled again, so the joints do not
  // start out stretched.
  for (auto& pose : restPoses_)
    if (pose.limb) {
      pose.limb->transform().setLocalPosition(pose.localPosition);
      pose.limb->transform().setLocalRotation(pose.localRotation);
    }
  if (autoCheckOut) autoCheckOut->findParentPlayer();
  auto* physics = PhysicsSystem::of(*this);
  auto* setup = object().getComponent<SetupScript>();
  reviveLayer_ = Layers::index(setup && !setup->fix_nameOfLayer.empty() ? setup->fix_nameOfLayer : "Player1");
  if (physics && reviveLayer_ >= 0) {
    // Remembered because the layer may have ignored itself already; the end of the revive restores
    // whichever setting was found.
    layerCollidedBeforeRevive_ = physics->layersCollide(reviveLayer_, reviveLayer_);
    physics->ignoreLayerCollision(reviveLayer_, reviveLayer_, true);
  }
  resetDame();
  for (auto& j : hingeJoint2D)
    if (j) j->setEnabled(true);
  for (auto& j : fixedJoint2D)
    if (j) j->setEnabled(true);
  // Shares its index with swapColorOnHits, so that list must keep its order until the values are
  // written back.
  valueInertia.assign(swapColorOnHits.size(), 0.0f);
  for (size_t i = 0; i < swapColorOnHits.size(); ++i) {
    SwapColorOnHit* limb = swapColorOnHits[i].get();
    if (!limb || !limb->rg2d) continue;
    limb->rg2d->setVelocity({0, 0});
    valueInertia[i] = limb->rg2d->inertia();
    limb->rg2d->setInertia(1.0f);
  }
  heldBodies_ = refsOf(object().getComponentsInChildren<RigidBody>());
  holdAtRevivePoint();
  // Together with the next wait this holds the fighter for 6.25 real seconds.
  co_await waitRealSeconds(0.25);
  co_await waitRealSeconds(6.0);

  if (physics && reviveLayer_ >= 0) physics->ignoreLayerCollision(reviveLayer_, reviveLayer_, !layerCollidedBeforeRevive_);
  // Cleared only after the hold. Until then EnemyMovement sees a dead target and sends no
  // steering.
  deathed = false;
  for (size_t i = 0; i < swapColorOnHits.size(); ++i) {
    SwapColorOnHit* limb = swapColorOnHits[i].get();
    if (!limb) continue;
    limb->setEnabled(true);
    limb->revivePlayer();
    if (limb->rg2d && i < valueInertia.size()) limb->rg2d->setInertia(valueInertia[i]);
  }
  // A last hold after the limbs' own revive calls, which leaves the bodies at rest. The list is
  // then emptied and update() stops touching them.
  holdAtRevivePoint();
  heldBodies_.clear();
  inRevive = false;
  if (GUIScreenSpace::Instance && GUIScreenSpace::Instance->GUIPlay) GUIScreenSpace::Instance->GUIPlay->setActive(true);
  if (movement) {
    movement->revivePlayer();
    movement->setEnabled(true);
  }
}

void HealthScript::update() {
  if (inRevive) holdAtRevivePoint();
  else if (deathed) restRemainsOutsideArena();
}

// The revive's movement reset gives every body its gravity back.
void HealthScript::restRemainsOutsideArena() {
  // Stops bodies of a dead fighter that have left the arena and takes their gravity away, so they
  // do not fall on without end. Zero gravity also marks a body as done, so it is skipped in later
  // frames.
  for (auto& body : heldBodies_) {
    if (!body || body->gravityScale() == 0) continue;
    const Vec2 at = body->position();
    // The arena is centred on the origin: with a half width of 20, a body at x = -21 is outside.
    if (std::fabs(at.x) <= arenaHalfSize.x && std::fabs(at.y) <= arenaHalfSize.y) continue;
    body->setVelocity({0, 0});
    body->setAngularVelocity(0);
    body->setGravityScale(0);
  }
}

TB_COMPONENT(HealthScript) {
  type.field("health", &HealthScript::health)
      .field("arenaHalfSize", &HealthScript::arenaHalfSize)
      .field("endlessMode", &HealthScript::endlessMode)
      .field("healthbar", &HealthScript::healthbar)
      .custom("SPR_S_C", [](HealthScript& h, const Json& j, BindContext& ctx) {
        // The array must fill both overlay slots. An empty string means success, so the second
        // reference is read only when the first gave no error.
        if (!j.is_array() || j.size() != 2) return std::string("expected two sprite references");
        std::string e = FieldReader<Ref<SpriteRenderer>>::read(j[0], h.SPR_S_C[0], ctx);
        return e.empty() ? FieldReader<Ref<SpriteRenderer>>::read(j[1], h.SPR_S_C[1], ctx) : e;
      });
}
