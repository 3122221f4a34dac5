#include "game/settings/MusicManager.h"

#include "engine/content/Registry.h"

TB_COMPONENT(MusicManager) {
  type.field("adCountTime", &MusicManager::adCountTime)
      .field("admusicBG", &MusicManager::admusicBG)
      .method("PlayClip", &MusicManager::PlayClip)
      .method("playClipBG", &MusicManager::playClipBG)
      .method("stopMusic", &MusicManager::stopMusic);
}
