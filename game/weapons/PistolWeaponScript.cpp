/*
 * Fires by a timer while the weapon is held. update counts scaled time and starts the shoot
 * coroutine, which runs beside the timer and drives the recoil on Stick, the muzzle object and the
 * shared bullet pool. _Shoot is also registered by name, and such a call neither checks for a
 * holder nor resets the timer.
 */
#include "game/weapons/PistolWeaponScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/weapons/BulletPoolingManager.h"
#include "game/weapons/StickWeaponScript.h"

using namespace tb;

void PistolWeaponScript::start() {
  showMuzzle(false);
  // Drawn once in start, so each weapon keeps its own constant interval.
  timeShoot = Random::range(1.2f, 1.6f);
}

void PistolWeaponScript::update() {
  if (!Stick || !Stick->used) return;
  // The timer stands still while nobody holds the weapon and goes on from its old value.
  timer += Time::delta;
  if (timer > timeShoot) {
    _Shoot();
    timer = 0;
  }
}

void PistolWeaponScript::_Shoot() { startRoutine(shoot()); }

// The muzzle object starts inactive, so the weapon's colouring at creation leaves its own colour alone.
void PistolWeaponScript::showMuzzle(bool on) {
  if (sprMuzz) sprMuzz->object().setActive(on);
}

void PistolWeaponScript::fireBullet() {
  if (!BulletPoolingManager::Instance || !posStart || !posEnd) return;
  Vec2 from = posStart->transform().position().xy();
  // Only the angle of this vector matters: SetOnStart turns the bullet along it, and the speed is
  // the bullet's own moveSpeed.
  BulletPoolingManager::Instance->_ChooseBullet(Vec3(from), posEnd->transform().position().xy() - from);
}

// The first bullet leaves about 0.9 s after the start (0.8 + 0.1), the others of a burst at about
// 1.0 and 1.1 s. A burst ends near 1.2 s, the lower bound of the interval between timed shots.
Routine PistolWeaponScript::shoot() {
  Vec2 d = posDirectionAdForce ? posDirectionAdForce->transform().position().xy() - transform().position().xy()
                               : Vec2{};
  if (Stick) Stick->addFoce_Pistol_01(-d);
  co_await waitSeconds(0.8);
  if (Stick) Stick->addFoce_Pistol(d);
  showMuzzle(true);
  co_await endOfFrame();
  if (BulletPoolingManager::Instance) BulletPoolingManager::Instance->playSound();
  co_await waitSeconds(0.1);
  fireBullet();
  if (MAC10) {
    co_await waitSeconds(0.1);
    fireBullet();
    co_await waitSeconds(0.1);
    fireBullet();
    co_await waitSeconds(0.1);
  }
  showMuzzle(false);
}

TB_COMPONENT(PistolWeaponScript) {
  type.field("MAC10", &PistolWeaponScript::MAC10)
      .field("Stick", &PistolWeaponScript::Stick)
      .field("sprMuzz", &PistolWeaponScript::sprMuzz)
      .field("posStart", &PistolWeaponScript::posStart)
      .field("posEnd", &PistolWeaponScript::posEnd)
      .field("posDirectionAdForce", &PistolWeaponScript::posDirectionAdForce)
      .method("_Shoot", &PistolWeaponScript::_Shoot);
}
