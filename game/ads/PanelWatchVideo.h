#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The video panel's number roll: three digits drawn again every durationFrame real seconds,
// 21 draws in all, while a cover keeps the panel's buttons from being pressed. Cosmetic: the
// reward is not taken from it.
class PanelWatchVideo : public tb::Behaviour {
 public:
  static inline PanelWatchVideo* Instance = nullptr;
  static constexpr int kRolls = 20;  // the roll stops after the draw that passes this count

  std::vector<tb::Ref<tb::Text>> txtNumber;
  std::array<int, 3> number{};
  float timer = 0;
  float durationFrame = 0.06f;
  bool play = false;
  int count = 0;
  tb::Ref<tb::Image> imgBlockOnRandomCoin;

  void start() override;
  void onEnable() override;
  void onDestroy() override;
  void update() override;

  void StartAnim();

 private:
  void roll();
  void showBlock(bool shown);
};
