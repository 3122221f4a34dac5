#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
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
  std::vector<tb::FixedJoint*> fixedJoint2D;
  std::vector<tb::HingeJoint*> hingeJoint2D;
  std::vector<SwapColorOnHit*> swapColorOnHits;
  bool inRevive = false;
  tb::Vec3 posHead;
  std::vector<float> valueInertia;

  void awake() override;
  void start() override;

  void changeHealth(int value);
  void resetDame();
  void RevivePlayer();
  int perHealthLeft() const;
  void death();
};
