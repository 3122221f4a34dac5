/*
 * Each leg carries a marker placed where the other leg's force point was at set-up. When the two
 * points come closer than minRange, the line from a point to its marker tells which way the other
 * leg belongs, and the leg is pushed the opposite way. This gives a direction even if the points
 * coincide. A short lock then spaces the kicks.
 */
#include "game/fighter/FixLegContact.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/fighter/Limb.h"
#include "game/fighter/SwapColorOnHit.h"

using namespace tb;

// Created at one point and then hung on the other leg with its world place kept. Returns null if
// the template yields no object, and fixing() then does nothing.
Transform* FixLegContact::marker(const char* name, Transform& at, Transform& rider) {
  SceneObject* copy = instantiate(pref, at.position());
  if (!copy) return nullptr;
  copy->name = name;
  copy->transform().setParent(&rider, true);
  return &copy->transform();
}

// Needs the two points and the two upper-leg scripts set beforehand; lower legs are looked up
// beside the upper ones, under the same parent.
void FixLegContact::SetOnStart() {
  if (pointMain && pointDual) {
    transMainDirec = marker("PosFixLeg", *pointDual, *pointMain);
    transDualDirec = marker("PosFixLegDual", *pointMain, *pointDual);
  }
  auto lower = [](SwapColorOnHit* upper, const char* name) -> SwapColorOnHit* {
    SceneObject* parent = upper ? upper->object().parent() : nullptr;
    SceneObject* s = parent ? parent->findChild(name) : nullptr;
    return s ? s->getComponent<SwapColorOnHit>() : nullptr;
  };
  swapMain_2 = lower(swapMain, Limb::ShinLeft);
  swapDual_2 = lower(swapDual, Limb::ShinRight);
}

void FixLegContact::update() {
  // Death disables the limb scripts, which also ends this check.
  if (!checking || !swapMain || !swapMain->enabled() || !pointMain || !pointDual) return;
  distance = Vec3::distance(pointMain->position(), pointDual->position());
  if (distance < minRange) fixing();
}

void FixLegContact::fixing() {
  if (ignore || !transMainDirec || !transDualDirec) return;
  // With main starting at x = -1 and dual at x = 1, a is (2, 0) and b is (-2, 0): main is pushed
  // left and dual right. The lower legs get 0.6 of the ratio.
  Vec2 a = transMainDirec->position().xy() - pointMain->position().xy();
  Vec2 b = transDualDirec->position().xy() - pointDual->position().xy();
  if (swapMain) swapMain->add_froce_fixStay(-a, 1.0f);
  if (swapMain_2) swapMain_2->add_froce_fixStay(-a, 0.6f);
  if (swapDual) swapDual->add_froce_fixStay(-b, 1.0f);
  if (swapDual_2) swapDual_2->add_froce_fixStay(-b, 0.6f);
  // Without the lock the push would repeat every frame while the legs are close.
  ignore = true;
  startRoutine(delay_Ignore());
}

Routine FixLegContact::delay_Ignore() {
  co_await waitRealSeconds(0.5);
  ignore = false;
}

TB_COMPONENT(FixLegContact) { type.field("minRange", &FixLegContact::minRange); }
