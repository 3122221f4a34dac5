/*
 * Each unpaused late update averages the positions of the filled enemy slots and the player,
 * clamps the result to the view bounds and moves the camera there. It glides while styleA is set
 * and otherwise jumps straight to the target. The first frame of a glide starts endCheck, which
 * looks every half second whether the camera has arrived and then ends the glide. Starting the
 * level, adding enemies or finding an empty slot begins a new one.
 */
#include "game/fx/CameraScript.h"

#include <algorithm>
#include <cassert>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/Limb.h"
#include "game/fx/OldTVScript.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"

void CameraScript::start() {
  if (!Instance) Instance = this;
  if (tb::SceneObject* p = object().runtime().findWithTag("Player")) player = p->findChild("FollowPoint");
  enemiesTrans.clear();
  if (enemiesManager) {
    const bool boxer = GUIManager::Instance && GUIManager::Instance->modeBoxer;
    // A null enemy still gets a slot, so slots follow the order of the manager's list.
    for (auto& e : enemiesManager->enemies)
      enemiesTrans.emplace_back(e ? e->findChild(boxer ? Limb::LowerBelly : "CenterPoint") : nullptr);
  }
  styleA = true;
  blockStyleA = false;
}

void CameraScript::onDestroy() {
  // Only the published camera clears the pointer, so destroying a second one leaves Instance
  // intact.
  if (Instance == this) Instance = nullptr;
}

void CameraScript::startSmooth() {
  styleA = true;
  blockStyleA = false;
}

void CameraScript::slowCam() {
  if (!styleA) startSmooth();
}

void CameraScript::addNewEnemies(int value, std::vector<tb::Ref<tb::SceneObject>> transTemp) {
  slowCam();
  startRoutine(delay_addNewEnemies(value, std::move(transTemp)));
}

tb::Routine CameraScript::delay_addNewEnemies(int value, std::vector<tb::Ref<tb::SceneObject>> transTemp) {
  // The list is replaced as a whole at the end of the frame, after slowCam has already switched
  // the camera to gliding.
  co_await tb::endOfFrame();
  assert(value >= 0 && static_cast<size_t>(value) <= transTemp.size() && "addNewEnemies: value beyond the list");
  // Where asserts are compiled out, the count is clamped: 5 with a list of 3 copies 3, and -1
  // copies none.
  const size_t n = std::min(static_cast<size_t>(std::max(value, 0)), transTemp.size());
  enemiesTrans.assign(transTemp.begin(), transTemp.begin() + static_cast<std::ptrdiff_t>(n));
}

void CameraScript::_RemoveTarger(const tb::SceneObject* id) {
  if (!id) return;
  // Matching slots are emptied rather than erased, since lateUpdate takes an empty slot as its cue
  // to glide.
  for (auto& slot : enemiesTrans)
    if (slot.get() == id) slot.reset();
}

void CameraScript::_RemoveTarger(const tb::Transform* id) {
  if (id) _RemoveTarger(&id->object());
}

bool CameraScript::check(tb::Vec3 temp) const {
  const tb::Camera* cam = tb::Camera::main(object().runtime());
  if (!cam) return false;
  const tb::Vec3 v = cam->worldToViewport(temp);
  return v.x > 0 && v.x < 0.7f && v.y > 0 && v.y < 0.7f;
}

void CameraScript::lateUpdate() {
  if (BadLogic::pause) return;
  tempDistanceMax = 0;
  xMax = 0;
  yMax = 0;
  countIndex = 0;
  tb::Transform& cam = transform();
  const tb::Vec3 camPos = cam.position();
  for (auto& slot : enemiesTrans) {
    tb::SceneObject* o = slot.get();
    if (!o || o->destroyed()) {
      // Losing a fighter shifts the average, so a snapping camera returns to gliding instead of
      // jumping.
      if (!styleA) startSmooth();
      continue;
    }
    const tb::Vec3 p = o->transform().position();
    const float d = tb::Vec3::distance(camPos, p);
    if (d > tempDistanceMax) {
      tempDistanceMax = d;
      point_Cam_check = p;
    }
    xMax += p.x;
    yMax += p.y;
    ++countIndex;
  }
  // The player counts as one more point, which also keeps the divisor at 1 or more when no enemy
  // is left.
  ++countIndex;
  const tb::Vec3 playerPos = player ? player->transform().position() : tb::Vec3{};
  target = {(xMax + playerPos.x) / static_cast<float>(countIndex), (yMax + playerPos.y) / static_cast<float>(countIndex),
            -10.0f};
  if (tb::Vec3::distance(camPos, playerPos) > tb::Vec3::distance(camPos, point_Cam_check)) point_Cam_check = playerPos;
  // The target itself is clamped because the camera is too; a target outside the bounds could
  // never be reached and endCheck would wait forever.
  target = keepInBounds(target);

  if (styleA) {
    // A fixed share per frame, so slow motion does not slow the glide.
    cam.setPosition(keepInBounds(tb::Vec3::lerp(camPos, target, 0.05f)));
    if (!blockStyleA) {
      // Set before the routine starts so that one glide gets one endCheck and one OldTV effect.
      blockStyleA = true;
      startRoutine(endCheck());
      if (OldTV) OldTV->PlayOldTV();
    }
  } else {
    cam.setPosition(target);
  }
  // Each glide frame leaves 95% of the distance, so a still target 10 units away comes within 0.05
  // after about 104 frames.
  contact = tb::Vec3::distance(cam.position(), target) <= 0.05f;
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->lookedPlayer = check(point_Cam_check);
}

tb::Vec3 CameraScript::keepInBounds(tb::Vec3 p) const {
  if (!(viewBoundsMax.x > viewBoundsMin.x && viewBoundsMax.y > viewBoundsMin.y)) return p;
  const tb::Camera* cam = tb::Camera::main(object().runtime());
  if (!cam) return p;
  // A view wider than the bounds stays centred on them along that axis.
  const tb::Vec2 half = cam->viewSize() * 0.5f;
  auto keep = [](float v, float lo, float hi, float h) {
    // For bounds 0 to 20, a half view of 5 limits v to 5..15, while a half view of 12 gives the
    // centre, 10. Testing the width first also keeps clamp's low limit from passing its high one.
    return hi - lo <= 2 * h ? (lo + hi) * 0.5f : std::clamp(v, lo + h, hi - h);
  };
  return {keep(p.x, viewBoundsMin.x, viewBoundsMax.x, half.x), keep(p.y, viewBoundsMin.y, viewBoundsMax.y, half.y), p.z};
}

tb::Routine CameraScript::endCheck() {
  for (;;) {
    co_await tb::waitRealSeconds(0.5);
    if (contact) {
      styleA = false;
      co_return;
    }
  }
}

TB_COMPONENT(CameraScript) {
  type.field("enemiesManager", &CameraScript::enemiesManager)
      .field("OldTV", &CameraScript::OldTV)
      .field("viewBoundsMin", &CameraScript::viewBoundsMin)
      .field("viewBoundsMax", &CameraScript::viewBoundsMax);
}
