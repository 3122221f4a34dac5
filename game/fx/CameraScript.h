#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class EnemiesManager;
class OldTVScript;

// Keeps every living fighter in view by aiming at the average of the player's follow
// point and the living enemies' aim points; snaps to it, or glides after certain events.
class CameraScript : public tb::Behaviour {
 public:
  static inline CameraScript* Instance = nullptr;

  // The player's follow point ("FollowPoint" of the object tagged "Player").
  tb::Ref<tb::SceneObject> player;
  tb::Vec3 target{0, 0, -10};
  tb::Ref<EnemiesManager> enemiesManager;
  // One slot per enemy: its aim child, or empty once that enemy has died.
  std::vector<tb::Ref<tb::SceneObject>> enemiesTrans;
  bool styleA = false;
  bool blockStyleA = false;
  tb::Ref<OldTVScript> OldTV;
  float tempDistanceMax = 0;
  tb::Vec3 point_Cam_check;
  float xMax = 0;
  float yMax = 0;
  int countIndex = 0;
  bool contact = true;
  // The world rectangle the view stays inside (the arena's outer edges); unset when max <= min.
  tb::Vec2 viewBoundsMin;
  tb::Vec2 viewBoundsMax;

  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

  // Starts a smooth glide period unless one is on.
  void slowCam();
  void addNewEnemies(int value, std::vector<tb::Ref<tb::SceneObject>> transTemp);
  tb::Routine delay_addNewEnemies(int value, std::vector<tb::Ref<tb::SceneObject>> transTemp);
  // Empties every slot that holds `id` (a dead fighter's "CenterPoint" or "FollowPoint").
  void _RemoveTarger(const tb::SceneObject* id);
  void _RemoveTarger(const tb::Transform* id);
  // True when `temp` lies strictly inside 0 < x < 0.7, 0 < y < 0.7 of the view.
  bool check(tb::Vec3 temp) const;

 private:
  tb::Routine endCheck();
  // The camera position nearest to `p` whose whole view lies inside the view bounds.
  tb::Vec3 keepInBounds(tb::Vec3 p) const;
  void startSmooth();
};
