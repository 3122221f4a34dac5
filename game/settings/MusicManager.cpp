/*
 * Restarts or stops the scene's two music sources, skipping one that is unset.
 */
#include "game/settings/MusicManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Random.h"

using namespace tb;

void MusicManager::PlayClip() {
  if (!adCountTime) return;
  adCountTime->stop();
  adCountTime->play();
}

void MusicManager::playClipBG() {
  if (!admusicBG) return;
  admusicBG->stop();
  // The old track is already stopped here, so an empty list leaves silence.
  if (clipsBG.empty()) return;
  int n = static_cast<int>(clipsBG.size());
  // With three tracks the draw is 1 or 2, giving index 0 or 1. A single track is taken without a
  // draw.
  int index = n > 1 ? Random::range(1, n) - 1 : 0;
  admusicBG->clip = clipsBG[static_cast<size_t>(index)];
  admusicBG->loop = true;
  admusicBG->play();
}

void MusicManager::stopMusic() {
  if (admusicBG) admusicBG->stop();
}

TB_COMPONENT(MusicManager) {
  type.field("clipsBG", &MusicManager::clipsBG)
      .field("adCountTime", &MusicManager::adCountTime)
      .field("admusicBG", &MusicManager::admusicBG)
      .method("PlayClip", &MusicManager::PlayClip)
      .method("playClipBG", &MusicManager::playClipBG)
      .method("stopMusic", &MusicManager::stopMusic);
}
