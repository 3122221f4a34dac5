#pragma once
#include "engine/core/Math.h"

// The limb names of a ragdoll fighter template. scripts/make-fighters.py reads these lines,
// so the templates it writes and the limb set-up below name the same objects.
namespace Limb {
inline constexpr const char* Chest = "1Quad_Nect ";
inline constexpr const char* Head = "HeadPlayer";
inline constexpr const char* UpperBelly = "2Quad_NECT (2)_1_top";
inline constexpr const char* LowerBelly = "1Quad_Nect (1)_2_bot";
inline constexpr const char* UpperArmLeft = "2Quad_Hand_Left";
inline constexpr const char* ForearmLeft = "2Quad_Hand_Left (1)";
inline constexpr const char* UpperArmRight = "2Quad_Hand_Right";
inline constexpr const char* ForearmRight = "2Quad_Hand_Right(1)";
inline constexpr const char* ThighLeft = "3Quad_Leg_Left";
inline constexpr const char* ShinLeft = "3Quad_Leg_Left (1)";
inline constexpr const char* ThighRight = "3Quad_Leg_Right";
inline constexpr const char* ShinRight = "3Quad_Leg_Right (1)";
}  // namespace Limb

// How a named limb is adjusted when it is created; limbs without a rule keep their template.
struct LimbRule {
  const char* limb;
  float jointFrequency;                 // of the limb's fixed joint, hertz
  const char* extraCollider = nullptr;  // template attached as a child collider
  const char* extraIgnores = nullptr;   // sibling that extra collider does not touch
  const char* ignores[2] = {};          // siblings the limb's own box does not touch
  bool hand = false;                    // named "HAND" in pop-up texts
  const char* hingeTo = nullptr;        // upper leg a lower leg is hinged to; it also softens knockback
  tb::Vec2 hingeLimits;                 // degrees

  constexpr LimbRule(const char* name, float hertz) : limb(name), jointFrequency(hertz) {}
  constexpr LimbRule withCollider(const char* templateName, const char* untouched) const {
    LimbRule r = *this;
    r.extraCollider = templateName;
    r.extraIgnores = untouched;
    return r;
  }
  constexpr LimbRule ignoring(const char* a, const char* b) const {
    LimbRule r = *this;
    r.ignores[0] = a;
    r.ignores[1] = b;
    return r;
  }
  constexpr LimbRule asHand() const {
    LimbRule r = *this;
    r.hand = true;
    return r;
  }
  constexpr LimbRule hingedTo(const char* upper, tb::Vec2 limits) const {
    LimbRule r = *this;
    r.hingeTo = upper;
    r.hingeLimits = limits;
    return r;
  }
};

inline constexpr LimbRule limbRules[] = {
    LimbRule(Limb::Chest, 18),
    LimbRule(Limb::UpperBelly, 9).withCollider("Fixleg/BoxCollider_Body", Limb::LowerBelly),
    LimbRule(Limb::LowerBelly, 9),
    LimbRule(Limb::UpperArmLeft, 4).withCollider("Fixleg/BoxCollider_HandLeft", Limb::ForearmLeft),
    LimbRule(Limb::UpperArmRight, 4).withCollider("Fixleg/BoxCollider_HandRight", Limb::ForearmRight),
    LimbRule(Limb::ForearmLeft, 9).asHand(),
    LimbRule(Limb::ForearmRight, 9).asHand(),
    LimbRule(Limb::ThighLeft, 8)
        .withCollider("Fixleg/BoxCollider", Limb::ShinLeft)
        .ignoring(Limb::LowerBelly, Limb::ShinLeft),
    LimbRule(Limb::ThighRight, 8)
        .withCollider("Fixleg/BoxCollider", Limb::ShinRight)
        .ignoring(Limb::LowerBelly, Limb::ShinRight),
    LimbRule(Limb::ShinLeft, 6).hingedTo(Limb::ThighLeft, {-10, 43}),
    LimbRule(Limb::ShinRight, 6).hingedTo(Limb::ThighRight, {-43, 10}),
};
