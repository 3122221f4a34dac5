#pragma once
#include "game/fx/TextPool.h"

// The coin texts of kills: the number of coins paid.
class TextCoinManager : public TextPool {
 public:
  static inline TextCoinManager* Instance = nullptr;

  void start() override;
  void onDestroy() override;
};
