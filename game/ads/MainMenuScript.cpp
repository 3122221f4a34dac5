/*
 * Runs the menu's privacy notice, its outside links and the sound button. The stored
 * "privacyPanel" number decides whether start() opens the notice, and both Accept() and Visit()
 * set it to 1. The sound mark is redrawn from the global pause state, so it is right after a press
 * and when the menu is loaded again.
 */
#include "game/ads/MainMenuScript.h"

#include "engine/audio/GlobalAudio.h"
#include "engine/content/Registry.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsIds.h"

using tb::Preferences;

namespace {
// Takes a pointer to one of the text members of AdsIds, so the three link buttons share one check;
// without ad settings a press does nothing.
void openLink(std::string AdsIds::*link) {
  if (AdsIds::instance) tb::AddressOpener::open(AdsIds::instance->*link);
}
}  // namespace

void MainMenuScript::start() {
  showSoundState();
  if (privacyPanel && Preferences::getInt("privacyPanel") == 0) privacyPanel->setActive(true);
}

// Written without a flush of its own: the next flush of the store keeps it.
void MainMenuScript::Accept() {
  if (privacyPanel) privacyPanel->setActive(false);
  Preferences::setInt("privacyPanel", 1);
}

// Opening the policy counts as having seen the notice, but the panel stays up until Accept() or
// the next load of the menu.
void MainMenuScript::Visit() {
  PrivacyPolicy();
  Preferences::setInt("privacyPanel", 1);
}

void MainMenuScript::PrivacyPolicy() { openLink(&AdsIds::privacyPolicyLink); }

void MainMenuScript::MoreGames() { openLink(&AdsIds::moreGamesLink); }

void MainMenuScript::RateUs() { openLink(&AdsIds::appStoreLink); }

void MainMenuScript::SoundController(const std::string& img) {
  // Flipped first, because showSoundState() below reads the new state.
  tb::GlobalAudio::setPaused(!tb::GlobalAudio::paused());
  if (soundOn) {
    // The button may be a scene sprite or a UI image; the image is tried only when there is no
    // sprite renderer.
    if (auto* r = soundOn->getComponent<tb::SpriteRenderer>()) r->sprite = img;
    else if (auto* i = soundOn->getComponent<tb::Image>()) i->sprite = img;
  }
  showSoundState();
}

// soundOff marks the pause, also when the menu opens again while it holds.
void MainMenuScript::showSoundState() const {
  if (soundOff) soundOff->setActive(tb::GlobalAudio::paused());
}

// Only methods registered here can be bound to buttons in content.
TB_COMPONENT(MainMenuScript) {
  type.field("privacyPanel", &MainMenuScript::privacyPanel)
      .field("soundOn", &MainMenuScript::soundOn)
      .field("soundOff", &MainMenuScript::soundOff)
      .method("Accept", &MainMenuScript::Accept)
      .method("Visit", &MainMenuScript::Visit)
      .method("PrivacyPolicy", &MainMenuScript::PrivacyPolicy)
      .method("MoreGames", &MainMenuScript::MoreGames)
      .method("RateUs", &MainMenuScript::RateUs)
      .method("SoundController", &MainMenuScript::SoundController);
}
