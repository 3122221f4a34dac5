#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

class MovementScript;
class SwapColorOnHit;
class AutoCheckOut;

// Counts the damage a fighter's limbs report, tints its damage overlays, and runs its
// death and, for the player, the revive.
class HealthScript : public tb::Behaviour {
 public:
  int health = 10;
  int dame = 0;
  bool isPlayer = false;
  MovementScript* movement = nullptr;
  bool deathed = false;
  tb::Transform* centerTrans = nullptr;
  std::array<tb::Ref<tb::SpriteRenderer>, 2> SPR_S_C;
  tb::Color colorDame;
  bool endlessMode = false;
  AutoCheckOut* autoCheckOut = nullptr;
  tb::Transform* headTrans = nullptr;
  tb::Ref<tb::SceneObject> healthbar;
  std::vector<tb::Ref<tb::FixedJoint>> fixedJoint2D;
  std::vector<tb::Ref<tb::HingeJoint>> hingeJoint2D;
  std::vector<tb::Ref<SwapColorOnHit>> swapColorOnHits;
  bool inRevive = false;
  tb::Vec3 posHead;
  std::vector<float> valueInertia;
  // Half the arena's width and height around the origin. The gravity pulls away from the
  // middle line, so a dead fighter's parts beyond it would fall forever: they are stopped there.
  tb::Vec2 arenaHalfSize{48, 27};

  void awake() override;
  void start() override;
  void update() override;

  void changeHealth(int value);
  void resetDame();
  void RevivePlayer();
  int perHealthLeft() const;
  void death();

  // The overlay alpha for a damage: the whole percentage of health lost, as 0..255.
  static uint8_t overlayAlpha(int dame, int health);

 private:
  struct RestPose {
    tb::Ref<tb::SceneObject> limb;
    tb::Vec3 localPosition;
    float localRotation = 0;
  };

  void paintOverlays();
  void holdAtRevivePoint();
  void restRemainsOutsideArena();
  tb::Routine _delay();
  tb::Routine delayGameover();
  tb::Routine delay_getEnemy();
  tb::Routine delay_revivePlayer();

  // Where every limb sat relative to the fighter when it started; a revive rebuilds the
  // ragdoll from it, since joints weld their bodies at the pose they are enabled in.
  std::vector<RestPose> restPoses_;
  tb::Vec3 headRest_;
  // Every body of the fighter, gathered at death (its remains, stopped outside the arena)
  // and again when the revive begins (held still each frame).
  std::vector<tb::Ref<tb::RigidBody>> heldBodies_;
  int reviveLayer_ = -1;
  bool layerCollidedBeforeRevive_ = false;
};
