/*
 * Holds the coin and star totals in memory and copies them to and from preferences on request.
 * Adding changes the copy in memory alone; the matching Up call writes and flushes it, and the
 * matching Get call replaces it with the stored value.
 */
#include "game/progress/CoinManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/ProcessRecords.h"
#include "engine/core/RunSummary.h"
#include "engine/platform/Preferences.h"

using tb::Preferences;

namespace {
int saturatingAdd(int total, int amount) {
  // Summed in 64 bits so that the addition can't overflow before the clamp: 2147483647 plus 50
  // stays 2147483647, and 30 minus 50 gives 0.
  const long long sum = static_cast<long long>(total) + amount;
  return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}
}  // namespace

void CoinManager::AddCoin(int amount) { coin = saturatingAdd(coin, amount); }
void CoinManager::AddStar(int amount) { totalStar = saturatingAdd(totalStar, amount); }

// A balance edited below zero in the file reads as none.
void CoinManager::GetCoin() { coin = std::max(Preferences::getInt("COIN"), 0); }

void CoinManager::UpCoin() {
  Preferences::setInt("COIN", coin);
  Preferences::flush();
}

void CoinManager::GetToltalStar() { totalStar = std::max(Preferences::getInt("TOTALSTAR"), 0); }

void CoinManager::UpTotalStar() {
  Preferences::setInt("TOTALSTAR", totalStar);
  Preferences::flush();
}

void CoinManager::resetForTests() {
  coin = 0;
  totalStar = 0;
}

TB_PROCESS_RECORD_KEPT(CoinManager, CoinManager::coin, CoinManager::totalStar);

[[maybe_unused]] static const bool tb_summary_coins = tb::RunSummary::add("coins", [] { return CoinManager::coin; });
