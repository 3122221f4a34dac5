#include "game/settings/ClickSound.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

using namespace tb;

// Every button exists by now: a scene and its templates are built whole before anything starts.
void ClickSound::start() {
  for (SceneObject* root : object().runtime().roots())
    for (Button* b : root->getComponentsInChildren<Button>(true))
      b->onClick.addListener([source = audioClick] {
        if (source) source->play();
      });
}

TB_COMPONENT(ClickSound) { type.field("audioClick", &ClickSound::audioClick); }
