#pragma once
#include <string>

#include "engine/platform/AddressOpener.h"
#include "engine/platform/HouseVideo.h"
#include "engine/platform/MessageAdNetwork.h"
#include "engine/platform/Notice.h"
#include "engine/platform/PlacementVideos.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UnitRewardedVideo.h"
#include "engine/render/Screen.h"
#include "engine/ui/PlatformScreenView.h"
#include "game/progress/CoinManager.h"
#include "tests/menu/MenuFixture.h"

namespace tb::test {

// An install that has played and accepted the privacy notice.
inline const Preferences::Values kReturning = {{"FirstTimePlayGame", 1}, {"COIN", 50},        {"Classic1", 4},
                                               {"Classicunlocked", 1},   {"DAYLATE", 11},     {"MONTHLATE", 6},
                                               {"YEARLATE", 2025},       {"DAYCOUNT", 1},     {"Day 1", 1},
                                               {"privacyPanel", 1}};

// The real menu with its ad settings and local ad networks; the device is online unless a
// test says otherwise, and every address the game opens is only noted.
class AdsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    online();
  }
  // A new world resets every platform record: online again, addresses noted again.
  void renew() {
    newWorld();
    online();
  }
  void online() {
    Reachability::setOverride(NetworkReachability::ViaLocalArea);
    AddressOpener::setHandler([this](const std::string& a) {
      opened.push_back(a);
      return true;
    });
  }
  void TearDown() override {
    AddressOpener::resetForTests();
    Reachability::resetForTests();
    Notice::resetForTests();
    MenuTest::TearDown();
  }
  // Opens the menu with the networks' fills set before any of them answers.
  void openWithFills(AdFill first, AdFill second, AdFill third, const Preferences::Values& values = kReturning) {
    if (!values.empty()) writeText(file, Preferences::encode(values));
    ASSERT_TRUE(Preferences::open(file));
    world->loadScene("Start");
    UnitRewardedVideo::instance().setFill(first);
    PlacementVideos::instance().setFill(second);
    MessageAdNetwork::instance().setFill(third);
    world->advanceRealTime(1.1);
  }
  void openVideoPanel() { click("/Canvas/GUIStart/FreeCoins", 1.5); }  // the number roll ends
  void watch() { click("/Canvas/GUIWatchVideo/Window/Watch", 0); }
  // The video's close button, pressed as a player's mouse does.
  void pressClose() {
    ScreenRect r = PlatformScreenView::closeButton(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    events->pointerDown(EventSystem::kMouse, r.center());
    events->pointerUp(EventSystem::kMouse, r.center());
  }
  void watchToTheEnd() { world->advanceRealTime(HouseVideo::kSeconds + 0.2); }

  std::vector<std::string> opened;
};

}  // namespace tb::test
