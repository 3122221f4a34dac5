#pragma once

// The process-wide coin balance and star total, the working copies of "COIN" and
// "TOTALSTAR". Every coin change goes through AddCoin(), then calls UpCoin(). Both totals
// saturate within 0..2147483647, so a balance never wraps or goes below zero. Never
// instantiated; spenders compare prices with `coin` first.
class CoinManager {
 public:
  CoinManager() = delete;

  static inline int coin = 0;
  static inline int totalStar = 0;

  // Adds `amount` (a negative one takes), held within 0..2147483647.
  static void AddCoin(int amount);
  static void AddStar(int amount);

  static void GetCoin();
  static void UpCoin();
  static void GetToltalStar();
  static void UpTotalStar();

  static void resetForTests();
};
