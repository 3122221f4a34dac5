/*
 * Arranges the end screen for a win, a loss or an endless run, and keeps the best kill count in
 * preferences. The object hides itself on its first frame, and onWin and _onLose set up its parts
 * without activating the object themselves. A win also puts the clock back to normal speed and
 * calls unlockLevel, while an endless loss shows its own panel and returns once the kill counts
 * are written.
 */
#include "game/match/EndGameScript.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Vibration.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/CountdownReadyEffect.h"
#include "game/match/EndlessModeManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"

using namespace tb;

namespace {
void show(const Ref<SceneObject>& o, bool active) {
  if (o) o->setActive(active);
}
}  // namespace

void EndGameScript::start() {
  if (!guiScript) guiScript = GUIManager::Instance;
  object().setActive(false);
}

void EndGameScript::onWin() {
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->hideForEndScreen();
  // Both titles and both panels are set here, so the visibility they had in the scene does not
  // matter.
  show(titleWin, true);
  show(titleLose, false);
  show(btnNextLevel, true);
  show(endgameNormal, true);
  show(endLessModeGo, false);
  SlowMotionScript::setClock(1.0f);
  Vibration::vibrate();
  // Falls back to the current instance in case guiScript was still empty when start ran, or start
  // has not run yet.
  GUIManager* gm = guiScript ? guiScript.get() : GUIManager::Instance;
  if (gm) gm->unlockLevel();
}

void EndGameScript::_onLose(bool endlessMode) {
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->hideForEndScreen();
  if (endlessMode) {
    show(endgameNormal, false);
    show(endLessModeGo, true);
    getBestKill();
    return;
  }
  show(endgameNormal, true);
  show(endLessModeGo, false);
  show(titleLose, true);
  show(titleWin, false);
  show(btnNextLevel, false);
}

void EndGameScript::getBestKill() {
  const int count = EndlessModeManager::Instance_ ? EndlessModeManager::Instance_->count : 0;
  int best = Preferences::getInt("BESTKILL");
  // A tie writes nothing: with a best of 12, a run of 12 leaves it alone, while 13 is stored first
  // and then shown as the best.
  if (count > best) {
    best = count;
    Preferences::setInt("BESTKILL", best);
    Preferences::flush();
  }
  if (txtBestkill) txtBestkill->text = std::to_string(best);
  if (txtCurrentkill) txtCurrentkill->text = std::to_string(count);
}

TB_COMPONENT(EndGameScript) {
  type.field("titleLose", &EndGameScript::titleLose)
      .field("titleWin", &EndGameScript::titleWin)
      .field("btnNextLevel", &EndGameScript::btnNextLevel)
      .field("endgameNormal", &EndGameScript::endgameNormal)
      .field("endLessModeGo", &EndGameScript::endLessModeGo)
      .field("txtBestkill", &EndGameScript::txtBestkill)
      .field("txtCurrentkill", &EndGameScript::txtCurrentkill)
      .field("guiScript", &EndGameScript::guiScript);
}
