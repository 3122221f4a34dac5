/*
 * Keeps a fixed pool of bullets for reuse. start creates them switched off; a shot takes the first
 * inactive one, and a bullet that is stopped switches itself off, which puts it back in the pool.
 * go and bulletPistol run in parallel, so an index must mean the same bullet in both.
 */
#include "game/weapons/BulletPoolingManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Preferences.h"
#include "game/weapons/BulletPistol.h"

using namespace tb;

void BulletPoolingManager::start() {
  if (ad && Preferences::getInt("SOUND") != 1) ad->mute = true;
  Instance = this;
  // A negative count would turn into a huge size in reserve.
  int count = numberBullet > 0 ? numberBullet : 0;
  go.reserve(static_cast<size_t>(count));
  bulletPistol.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SceneObject* bullet = instantiate(prefBullet, transform().position(), 0, &object());
    if (!bullet) break;
    bullet->setActive(false);
    go.push_back(bullet);
    bulletPistol.push_back(bullet->getComponent<BulletPistol>());
  }
}

void BulletPoolingManager::onDestroy() {
  // Another manager may already have taken Instance, so only the current owner clears it.
  if (Instance == this) Instance = nullptr;
}

void BulletPoolingManager::playSound() {
  if (ad && ad->clip) ad->playOneShot(ad->clip);
}

void BulletPoolingManager::_ChooseBullet(Vec3 pos, Vec2 direction) {
  for (size_t i = 0; i < go.size(); ++i) {
    if (go[i]->activeSelf()) continue;
    go[i]->setActive(true);
    if (bulletPistol[i]) bulletPistol[i]->SetOnStart(pos, direction);
    return;
  }
}

TB_COMPONENT(BulletPoolingManager) {
  type.field("prefBullet", &BulletPoolingManager::prefBullet)
      .field("numberBullet", &BulletPoolingManager::numberBullet)
      .field("ad", &BulletPoolingManager::ad);
}
