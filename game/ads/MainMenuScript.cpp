#include "game/ads/MainMenuScript.h"

#include "engine/content/Registry.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/Preferences.h"
#include "game/ads/AdsIds.h"

using tb::Preferences;

namespace {
void openLink(std::string AdsIds::*link) {
  if (AdsIds::instance) tb::AddressOpener::open(AdsIds::instance->*link);
}
}  // namespace

void MainMenuScript::start() {
  if (privacyPanel && Preferences::getInt("privacyPanel") == 0) privacyPanel->setActive(true);
}

// Written without a flush of its own: the next flush of the store keeps it.
void MainMenuScript::Accept() {
  if (privacyPanel) privacyPanel->setActive(false);
  Preferences::setInt("privacyPanel", 1);
}

void MainMenuScript::Visit() {
  PrivacyPolicy();
  Preferences::setInt("privacyPanel", 1);
}

void MainMenuScript::PrivacyPolicy() { openLink(&AdsIds::privacyPolicyLink); }

void MainMenuScript::MoreGames() { openLink(&AdsIds::moreGamesLink); }

void MainMenuScript::RateUs() { openLink(&AdsIds::appStoreLink); }

TB_COMPONENT(MainMenuScript) {
  type.field("privacyPanel", &MainMenuScript::privacyPanel)
      .field("soundOn", &MainMenuScript::soundOn)
      .field("soundOff", &MainMenuScript::soundOff)
      .method("Accept", &MainMenuScript::Accept)
      .method("Visit", &MainMenuScript::Visit)
      .method("PrivacyPolicy", &MainMenuScript::PrivacyPolicy)
      .method("MoreGames", &MainMenuScript::MoreGames)
      .method("RateUs", &MainMenuScript::RateUs);
}
