#include "game/progress/CoinManager.h"

#include "engine/core/ProcessRecords.h"
#include "engine/core/RunSummary.h"
#include "engine/platform/Preferences.h"

using tb::Preferences;

void CoinManager::GetCoin() { coin = Preferences::getInt("COIN"); }

void CoinManager::UpCoin() {
  Preferences::setInt("COIN", coin);
  Preferences::flush();
}

void CoinManager::GetToltalStar() { totalStar = Preferences::getInt("TOTALSTAR"); }

void CoinManager::UpTotalStar() {
  Preferences::setInt("TOTALSTAR", totalStar);
  Preferences::flush();
}

void CoinManager::resetForTests() {
  coin = 0;
  totalStar = 0;
}

TB_PROCESS_RECORD(CoinManager);

[[maybe_unused]] static const bool tb_summary_coins = tb::RunSummary::add("coins", [] { return CoinManager::coin; });
