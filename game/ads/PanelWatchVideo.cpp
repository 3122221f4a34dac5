/*
 * Plays a short roll of random digits on the video panel. StartAnim() raises the cover and sets
 * play, update() paces the draws, and roll() lowers the cover again after the last one.
 */
#include "game/ads/PanelWatchVideo.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using tb::Random;

void PanelWatchVideo::start() { Instance = this; }

void PanelWatchVideo::onEnable() { showBlock(false); }

void PanelWatchVideo::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PanelWatchVideo::StartAnim() {
  count = 0;
  play = true;
  showBlock(true);
}

void PanelWatchVideo::update() {
  if (!play) return;
  // Unscaled time keeps the roll going while the game's time scale is 0.
  timer += tb::Time::unscaledDelta;
  if (timer < durationFrame) return;
  roll();
  timer = 0;
}

void PanelWatchVideo::roll() {
  ++count;
  const int r = Random::range(1, 10);
  number[0] = r < 9 ? Random::range(0, 3) : Random::range(6, 10);
  number[1] = Random::range(1, 10);
  number[2] = Random::range(1, 10);
  // Draw 21 is the first past 20 and still shows its digits; at 0.06 s each, the roll lasts at
  // least 1.26 s.
  if (count > kRolls) play = false;
  // Stops at the shorter list, so content may supply fewer than three texts.
  for (size_t i = 0; i < number.size() && i < txtNumber.size(); ++i)
    if (txtNumber[i]) txtNumber[i]->text = std::to_string(number[i]);
  if (!play) showBlock(false);
}

void PanelWatchVideo::showBlock(bool shown) {
  if (imgBlockOnRandomCoin) imgBlockOnRandomCoin->object().setActive(shown);
}

TB_COMPONENT(PanelWatchVideo) {
  type.field("txtNumber", &PanelWatchVideo::txtNumber)
      .field("durationFrame", &PanelWatchVideo::durationFrame)
      .field("imgBlockOnRandomCoin", &PanelWatchVideo::imgBlockOnRandomCoin)
      .method("StartAnim", &PanelWatchVideo::StartAnim);
}
