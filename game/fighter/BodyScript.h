#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

// Pushes a single body away from whatever tagged object it starts touching.
class BodyScript : public tb::Behaviour {
 public:
  tb::RigidBody* rg2d = nullptr;
  std::string nameTag;  // the tag of the objects that push this body away
  float power = 0;      // newtons

  void start() override;
  void onCollisionEnter(tb::Collision& collision) override;
  void add_Force(tb::Vec2 direction, float ratio);
};
