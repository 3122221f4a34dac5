#include "game/fx/CameraScript.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "game/fighter/BadLogic.h"
#include "game/fx/OldTVScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"

void CameraScript::start() {
  if (!Instance) Instance = this;
  published_ = Instance == this;
  if (tb::SceneObject* p = object().runtime().findWithTag("Player")) player = p->findChild("FollowPoint");
  enemiesTrans.clear();
  if (enemiesManager) {
    const bool boxer = GUIManager::Instance && GUIManager::Instance->modeBoxer;
    for (auto& e : enemiesManager->enemies)
      enemiesTrans.emplace_back(e ? e->findChild(boxer ? "1Quad_Nect (1)_2_bot" : "CenterPoint") : nullptr);
  }
  styleA = true;
  blockStyleA = false;
}

void CameraScript::onDestroy() {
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
  co_await tb::endOfFrame();
  enemiesTrans.assign(transTemp.begin(), transTemp.begin() + value);
}

void CameraScript::_RemoveTarger(const tb::SceneObject* id) {
  if (!id) return;
  for (auto& slot : enemiesTrans)
    if (slot.get() == id) slot.reset();
}

void CameraScript::_RemoveTarger(const tb::Transform* id) {
  if (id) _RemoveTarger(&id->object());
}

bool CameraScript::check(tb::Vec3) const { return false; }

void CameraScript::lateUpdate() {}

tb::Routine CameraScript::endCheck() {
  co_await tb::waitRealSeconds(0.5);
}

TB_COMPONENT(CameraScript) {
  type.field("enemiesManager", &CameraScript::enemiesManager).field("OldTV", &CameraScript::OldTV);
}
