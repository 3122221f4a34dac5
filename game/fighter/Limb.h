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
  float jointFrequency;                  // of the limb's fixed joint, hertz
  const char* extraCollider = nullptr;   // template attached as a child collider
  const char* extraIgnores = nullptr;    // sibling that extra collider does not touch
  const char* ignores[2] = {};           // siblings the limb's own box does not touch
  bool hand = false;                     // named "HAND" in pop-up texts
  const char* hingeTo = nullptr;         // upper leg a lower leg is hinged to; it also softens knockback
  tb::Vec2 hingeLimits;                  // degrees
};

inline constexpr LimbRule limbRules[] = {
    {.limb = Limb::Chest, .jointFrequency = 18},
    {.limb = Limb::UpperBelly, .jointFrequency = 9, .extraCollider = "Fixleg/BoxCollider_Body",
     .extraIgnores = Limb::LowerBelly},
    {.limb = Limb::LowerBelly, .jointFrequency = 9},
    {.limb = Limb::UpperArmLeft, .jointFrequency = 4, .extraCollider = "Fixleg/BoxCollider_HandLeft",
     .extraIgnores = Limb::ForearmLeft},
    {.limb = Limb::UpperArmRight, .jointFrequency = 4, .extraCollider = "Fixleg/BoxCollider_HandRight",
     .extraIgnores = Limb::ForearmRight},
    {.limb = Limb::ForearmLeft, .jointFrequency = 9, .hand = true},
    {.limb = Limb::ForearmRight, .jointFrequency = 9, .hand = true},
    {.limb = Limb::ThighLeft, .jointFrequency = 8, .extraCollider = "Fixleg/BoxCollider", .extraIgnores = Limb::ShinLeft,
     .ignores = {Limb::LowerBelly, Limb::ShinLeft}},
    {.limb = Limb::ThighRight, .jointFrequency = 8, .extraCollider = "Fixleg/BoxCollider",
     .extraIgnores = Limb::ShinRight, .ignores = {Limb::LowerBelly, Limb::ShinRight}},
    {.limb = Limb::ShinLeft, .jointFrequency = 6, .hingeTo = Limb::ThighLeft, .hingeLimits = {-10, 43}},
    {.limb = Limb::ShinRight, .jointFrequency = 6, .hingeTo = Limb::ThighRight, .hingeLimits = {-43, 10}},
};
