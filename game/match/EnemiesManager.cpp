/*
 * Counts a scene's enemies down to the win and pays coins for kills. A death reported to
 * removeEnemy_ lowers the count, at zero asks for another fighter or starts the delayed win, and
 * then pays; endless scenes return before any of this. The kill booster uses a separate list, so
 * findeEnemies has to run before deleteAllEnemy.
 */
#include "game/match/EnemiesManager.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fx/TextCoinManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/VikingSpawnEnemy.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "game/settings/SoundManager.h"

namespace {
std::vector<tb::Ref<tb::SceneObject>> activeEnemies(tb::Runtime& runtime) {
  std::vector<tb::Ref<tb::SceneObject>> out;
  for (tb::SceneObject* o : runtime.findAllWithTag("Enemy")) out.emplace_back(o);
  return out;
}

tb::Vec3 playerPosition() {
  return PlayerMovement::Instance ? PlayerMovement::Instance->transform().position() : tb::Vec3{};
}
}  // namespace

void EnemiesManager::awake() {
  enemies = activeEnemies(object().runtime());
  coinTemp = 0;
  delaytakecoin = false;
  if (GUIManager* gm = object().runtime().findOfType<GUIManager>()) {
    endlessMode = gm->EndlessMode;
    modeSolo = gm->TwoPlayerSolo;
  }
}

void EnemiesManager::onEnable() { Instance = this; }

void EnemiesManager::start() {
  // Scene objects attached after the roster in the same load exist by now; nothing has spawned yet.
  enemies = activeEnemies(object().runtime());
  // Counts the enemies present on the first frame; removeEnemy_ lowers this number once for each
  // reported death.
  numTotalEnemy = static_cast<int>(enemies.size());
}

void EnemiesManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void EnemiesManager::removeEnemy_(tb::Vec3 position) {
  if (endlessMode) return;
  --numTotalEnemy;
  if (numTotalEnemy <= 0) {
    // Counts below zero pass the test above too, so with SpawnSmooth a death after the roster is
    // used up still asks for another fighter.
    if (SpawnSmooth) {
      if (VikingSpawnEnemy::Instance_) VikingSpawnEnemy::Instance_->_GetEnemy(playerPosition());
    // A kill after the win (a late death, the kill booster) must not run the win sequence again.
    } else if (!BadLogic::lose && !BadLogic::win) {
      // Raised at once and not after delayOnWin's wait, so kills during those five seconds already
      // find it set.
      BadLogic::win = true;
      startRoutine(delayOnWin());
    }
  }
  if (!delaytakecoin) {
    // While delaytakecoin is false the pay climbs 10, 20, 30 and stays at 30, because the step is
    // skipped once coinTemp is above 20.
    if (coinTemp <= 20) coinTemp += 10;
    startRoutine(delayTakeCoin());
  }
  CoinManager::AddCoin(coinTemp);
  GUIManager::tempText += coinTemp;
  if (TextCoinManager::Instance) TextCoinManager::Instance->playEffect(position, std::to_string(coinTemp));
  if (SoundManager::Instance) SoundManager::Instance->playClipCoin();
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->setCoin(CoinManager::coin);
  CoinManager::UpCoin();
}

// Reports the win flag and kills nobody; deleteAllEnemy does the killing.
bool EnemiesManager::killAllEnemy() { return BadLogic::win; }

void EnemiesManager::findeEnemies() { emiesFindNew = activeEnemies(object().runtime()); }

void EnemiesManager::deleteAllEnemy() {
  for (auto& e : emiesFindNew) {
    tb::SceneObject* o = e.get();
    // Listed enemies may have died or gone since findeEnemies ran; this test and the one on
    // deathed keep death from running on them again.
    if (!o || o->destroyed()) continue;
    hp = o->getComponent<HealthScript>();
    if (hp && !hp->deathed) hp->death();
  }
}

tb::Routine EnemiesManager::delayOnWin() {
  if (GUIScreenSpace* hud = GUIScreenSpace::Instance) {
    if (hud->btnPause) hud->btnPause->setActive(false);
    // Solo is tested first, so its text is used even when endMode is set.
    if (modeSolo)
      hud->setTextSoloMode("2");
    else if (GUIManager::Instance && GUIManager::Instance->endMode)
      hud->setTextOnWin_Lose(RAMMode::nameUI + "\r\nCompleted!");
    else
      hud->setTextOnWin();
  }
  // Real time: slow motion may be on when the last enemy falls.
  co_await tb::waitRealSeconds(5.0);
  if (GUIManager::Instance) GUIManager::Instance->OnCompleted();
}

tb::Routine EnemiesManager::delayTakeCoin() {
  co_await tb::waitSeconds(3.0);
  delaytakecoin = false;
}

TB_COMPONENT(EnemiesManager) {
  type.field("SpawnSmooth", &EnemiesManager::SpawnSmooth);
}
