/*
 * Deactivates its object once the particle system has stopped, which makes it available again to a
 * pool that reuses inactive copies.
 */
#include "game/fx/HitControl.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

void HitControl::onEnable() {
  if (!pars) pars = object().getComponentInChildren<tb::ParticleSystem>();
}

void HitControl::update() {
  if (pars && pars->isStopped()) object().setActive(false);
}

void HitControl::onDisable() {
  // Drops leftover particles so none reappear at the next activation.
  if (pars) pars->clear();
}

TB_COMPONENT(HitControl) { type.field("pars", &HitControl::pars); }
