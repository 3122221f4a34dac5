#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class BulletPistol;

// The scene's bullets, all made when the scene starts; a shot only switches one on.
class BulletPoolingManager : public tb::Behaviour {
 public:
  static inline BulletPoolingManager* Instance = nullptr;

  std::string prefBullet;  // the bullet template
  std::vector<tb::SceneObject*> go;
  std::vector<BulletPistol*> bulletPistol;
  int numberBullet = 40;
  tb::Ref<tb::AudioSource> ad;  // the shot sound

  void awake() override { Instance = this; }
  void start() override;
  void onDestroy() override;

  void playSound();
  // Launches the first bullet not in flight; none when every one is flying.
  void _ChooseBullet(tb::Vec3 pos, tb::Vec2 direction);
};
