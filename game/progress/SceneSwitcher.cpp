/*
 * Waits 1.5 seconds after start through a delayed call to DD(), which loads the scene named
 * "Start".
 */
#include "game/progress/SceneSwitcher.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

void SceneSwitcher::start() { invoke("DD", 1.5f); }

void SceneSwitcher::DD() {
  tb::Log::info("SS");
  tb::SceneManager::load("Start");
}

TB_COMPONENT(SceneSwitcher) { type.method("DD", &SceneSwitcher::DD); }
