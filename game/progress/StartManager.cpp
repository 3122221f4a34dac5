#include "game/progress/StartManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "game/fighter/BadLogic.h"
#include "game/progress/CoinManager.h"

using tb::Preferences;

void StartManager::awake() {
  Instance = this;
  tb::Time::scale = 1.0f;
  loadLevel = Preferences::getInt("ToLevel") == 1;
  firstTimePlayGame = Preferences::getInt("FirstTimePlayGame") != 1;
  if (firstTimePlayGame) firstStartInitialisation();
  CoinManager::GetCoin();
}

void StartManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The defaults of a new install, made durable by one flush at the end.
void StartManager::firstStartInitialisation() {
  const tb::Date today = tb::LocalDate::today();
  Preferences::setInt("FirstTimePlayGame", 1);
  Preferences::setInt("Classic1", 4);
  Preferences::setInt("COIN", 50);
  Preferences::setInt("MUSIC", 1);
  Preferences::setInt("SOUND", 1);
  Preferences::setInt("VIBRATION", 0);
  Preferences::setInt("BOOSTER_HEALTH", 1);
  Preferences::setInt("BOOSTER_STRENGH", 1);
  Preferences::setInt("BOOSTER_KILL", 1);
  Preferences::setInt("DAYLATE", today.day);
  Preferences::setInt("MONTHLATE", today.month);
  Preferences::setInt("DAYCOUNT", 1);
  Preferences::setFloat("GAMESPEED", 1.0f);
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  Preferences::setInt("Classicunlocked", 1);
  Preferences::flush();
}

TB_COMPONENT(StartManager) {
  type.field("GUIStart", &StartManager::GUIStart)
      .field("GUISelectMode", &StartManager::GUISelectMode)
      .field("GUISelect", &StartManager::GUISelect)
      .field("GUIContinue", &StartManager::GUIContinue)
      .field("GUIComingSoon", &StartManager::GUIComingSoon)
      .field("GUIExit", &StartManager::GUIExit)
      .field("GUIOptions", &StartManager::GUIOptions)
      .field("GUIBoosters", &StartManager::GUIBoosters);
}
