#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A fighter's look and side, read by every limb when it is created.
class SetupScript : public tb::Behaviour {
 public:
  tb::Color colorNormal;
  tb::Color colorHit{1, 0.25f, 0.2f, 1};
  tb::Color coloHitA{1, 1, 1, 1};
  std::string nameLayer_body;   // "Player" on the player's fighter; prefixes the attack tags
  float timedelay = 0.1f;       // base length of the hit flash, real seconds
  std::string fix_nameOfLayer;  // the physics layer of every limb
  bool autoAttack = false;
  float ratioAttack = 100.0f;   // percent chance of an automatic attack

  // Puts the fighter's limbs (every object of it on its old layer) on `layer`, named `name`.
  void moveToLayer(int layer, const std::string& name);
};
