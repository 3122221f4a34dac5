/*
 * Shows the coin balance and the match's earnings each time the title is enabled, then brings in
 * the banner half a second later.
 */
#include "game/match/TitleWinScript.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/render/Tween.h"
#include "game/match/GUIManager.h"
#include "game/progress/CoinManager.h"

using namespace tb;

void TitleWinScript::onEnable() {
  CoinManager::GetCoin();
  if (collectedCoins) collectedCoins->text = std::to_string(CoinManager::coin);
  if (coinHave) coinHave->text = std::to_string(GUIManager::tempText);
  // Cleared once shown, so these earnings are not shown again if the title is enabled a second
  // time.
  GUIManager::tempText = 0;
  startRoutine(popBanner());
}

Routine TitleWinScript::popBanner() {
  co_await waitSeconds(0.5);
  if (!compText) co_return;
  compText->setActive(true);
  // Only the target scale is given; the starting scale is not set here.
  Tween::scale(*compText, {1, 1, 1}, 1.0f, Ease::OutBounce);
}

TB_COMPONENT(TitleWinScript) {
  type.field("collectedCoins", &TitleWinScript::collectedCoins)
      .field("coinHave", &TitleWinScript::coinHave)
      .field("winParticle", &TitleWinScript::winParticle)
      .field("compText", &TitleWinScript::compText);
}
