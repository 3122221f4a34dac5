/*
 * Replays the overlay's alpha tween on request, over an overlay made fully transparent at
 * creation.
 */
#include "game/fx/OldTVScript.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Fadable.h"
#include "engine/render/Tween.h"

// Hidden until first played.
void OldTVScript::awake() { tb::setFadeAlphaInTree(object(), 0.0f); }

void OldTVScript::PlayOldTV() {
  if (!twAl) return;
  twAl->setEnabled(true);
  // Rewinding first lets a repeated call replay the fade from its beginning instead of continuing
  // from where it stood.
  twAl->resetToBeginning();
  twAl->play();
}

void OldTVScript::OffOldTV() { object().setActive(false); }

TB_COMPONENT(OldTVScript) {
  type.field("twAl", &OldTVScript::twAl).method("OffOldTV", &OldTVScript::OffOldTV);
}
