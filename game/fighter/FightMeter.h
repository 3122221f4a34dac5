#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace tb {
class Runtime;
class SceneObject;
class BoxCollider;
}  // namespace tb
class HealthScript;

// Measures a headless fight for its summary line: the share of time the living fighters'
// chests float more than one body height from any floor or ceiling (and, stricter, from every
// platform, side walls included), how long after the fight began it was won or lost, and the
// damage each side took. Only frames where scaled time runs count as fight.
class FightMeter : public tb::System {
 public:
  explicit FightMeter(tb::Runtime& runtime);
  ~FightMeter() override;
  void pollInput() override;
  void sceneLoaded() override;
  nlohmann::json summary() const;
  // The meter of the running program, if it has one.
  static const FightMeter* current() { return current_; }

 private:
  struct Fighter {
    tb::Ref<HealthScript> health;
    float height = 0;  // head to foot, measured when first seen
    long samples = 0;
    long airborne = 0;  // far from every floor and ceiling
    long clear = 0;     // far from every platform
    int dame = 0;  // the damage it had when last seen
    bool player = false;
  };
  Fighter& fighter(HealthScript& health);
  struct Clearance {
    float floors, all;  // to the nearest floor or ceiling, to the nearest platform of any side
  };

  static inline FightMeter* current_ = nullptr;
  tb::Runtime& runtime_;
  std::vector<tb::Ref<tb::BoxCollider>> platforms_;
  struct Platform {
    tb::Vec2 centre, right, half;  // right: the box's own x axis
  };
  Clearance clearance(tb::Vec2 at) const;
  // Whether a point lies in or on a platform other than `except`.
  bool covered(tb::Vec2 point, const Platform& except) const;
  std::vector<Platform> platformBoxes_;  // this frame's, of the simulated ones
  std::vector<Fighter> fighters_;
  // The health scripts under each root of the scene, found again when the root's tree changed.
  struct RootScan {
    const tb::SceneObject* root = nullptr;
    uint64_t stamp = 0;
    std::vector<HealthScript*> healths;
  };
  std::vector<RootScan> scans_;
  double fightStart_ = -1, wonAt_ = -1, lostAt_ = -1;
};
