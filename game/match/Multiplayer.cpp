/*
 * Opens and closes the menu's two versus panels and loads the chosen arena. The panels start
 * hidden, and Instance is set in start, so it is empty until then. Both arena choices raise the
 * block panel and then share delayLoad, differing only in the scene name.
 */
#include "game/match/Multiplayer.h"

#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "game/settings/MusicManager.h"

namespace {
void show(tb::Ref<tb::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void Multiplayer::start() {
  Instance = this;
  show(GUIMultiplayer, false);
  show(GUIVersus, false);
  show(panelBlock, false);
}

void Multiplayer::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Multiplayer::clickMultiplayer() { show(GUIMultiplayer, true); }
void Multiplayer::back_multiplayer() { show(GUIMultiplayer, false); }
void Multiplayer::clickVersus() { show(GUIVersus, true); }
void Multiplayer::back_versus() { show(GUIVersus, false); }

// The block goes up before the wait, so a second press cannot start another load during it.
void Multiplayer::click_classic() {
  show(panelBlock, true);
  startRoutine(delayLoad("2 Player"));
}

void Multiplayer::click_Boxer() {
  show(panelBlock, true);
  startRoutine(delayLoad("2PlayerBoxer"));
}

// The name is taken by value because the routine outlives its caller: a reference to the temporary
// string would dangle after the wait.
tb::Routine Multiplayer::delayLoad(std::string scene) {
  if (MusicManager::Instance) MusicManager::Instance->stopMusic();
  co_await tb::waitRealSeconds(0.5);
  object().runtime().loadScene(scene);
}

TB_COMPONENT(Multiplayer) {
  type.field("GUIMultiplayer", &Multiplayer::GUIMultiplayer)
      .field("GUIVersus", &Multiplayer::GUIVersus)
      .field("panelBlock", &Multiplayer::panelBlock)
      .method("clickMultiplayer", &Multiplayer::clickMultiplayer)
      .method("back_multiplayer", &Multiplayer::back_multiplayer)
      .method("clickVersus", &Multiplayer::clickVersus)
      .method("back_versus", &Multiplayer::back_versus)
      .method("click_classic", &Multiplayer::click_classic)
      .method("click_Boxer", &Multiplayer::click_Boxer);
}
