#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/DifferentHeros.h"

class SetupScript;

// The player's look: a random skin in the scenes whose name contains "Advanced", else the first.
class playerHeroSprites : public tb::Behaviour {
 public:
  std::vector<DifferentHeros> imgsData;
  std::vector<tb::Ref<tb::SpriteRenderer>> stickManImgs;
  tb::Ref<SetupScript> setup;  // takes the skin's colour, which its limbs paint when they start

  void awake() override;
};
