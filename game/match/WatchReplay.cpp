/*
 * Offers the replay only when both replay systems exist and the recorder holds an ended match with
 * at least one frame. The button's state is worked out on enabling, so a recording that ends later
 * does not unlock it until the next enable.
 */
#include "game/match/WatchReplay.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/Button.h"

using namespace tb;

void WatchReplay::onEnable() {
  const auto* recorder = object().runtime().system<ReplayRecorder>();
  if (auto* button = object().getComponent<Button>())
    button->interactable = recorder && object().runtime().system<ReplayPlayer>() && recorder->matchEnded() &&
                           recorder->match().frameCount > 0;
}

void WatchReplay::click_Watch() {
  auto* recorder = object().runtime().system<ReplayRecorder>();
  auto* player = object().runtime().system<ReplayPlayer>();
  if (recorder && player && recorder->matchEnded()) player->watch(recorder->match());
}

TB_COMPONENT(WatchReplay) { type.method("click_Watch", &WatchReplay::click_Watch); }
