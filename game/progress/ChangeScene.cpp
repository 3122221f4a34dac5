/*
 * Loads the scene at build index 1 as soon as its object starts.
 */
#include "game/progress/ChangeScene.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"

void ChangeScene::start() { tb::SceneManager::load(1); }

TB_COMPONENT(ChangeScene) {}
