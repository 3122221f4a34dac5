#include "game/match/GUIScreenSpace.h"

#include "engine/content/Registry.h"

TB_COMPONENT(GUIScreenSpace) {
  type.field("GUIPlay", &GUIScreenSpace::GUIPlay).field("btnPause", &GUIScreenSpace::btnPause);
}
