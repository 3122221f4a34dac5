#pragma once

// The process-wide coin balance and star total, the working copies of "COIN" and
// "TOTALSTAR". Every coin change adds to or subtracts from `coin`, then calls UpCoin().
// Never instantiated; it checks nothing (spenders compare prices with `coin` first).
class CoinManager {
 public:
  CoinManager() = delete;

  static inline int coin = 0;
  static inline int totalStar = 0;

  static void GetCoin();
  static void UpCoin();
  static void GetToltalStar();
  static void UpTotalStar();

  static void resetForTests();
};
