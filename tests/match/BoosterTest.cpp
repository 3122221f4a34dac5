/*
 * Drives the three booster buttons and the shop's buy buttons in a small built match, and checks
 * what each tap does to the fighters, the match flags, the coins and the stock saved on disk. Each
 * test begins with start(), which drops the previous world, writes the stock into a newly opened
 * store and then builds the roster, the manager, the HUD, the panel and the shop. From there
 * press() and item() stand in for the player's taps, and stockOnDisk() reads back what a tap left
 * in the file. The booster flags, Time::scale and CoinManager::coin are static, so one match's
 * values would reach the next without that rebuild.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/BoosterManager.h"
#include "game/match/BoosterScript.h"
#include "game/match/Booster_Item.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/Item_Booster.h"
#include "game/match/PauseGameScript.h"
#include "game/progress/CoinManager.h"
#include "tests/fighter/FighterFixture.h"
#include "tests/platform/PrefsFolder.h"

namespace tb::test {
namespace {

using fightertest::Fighters;

// A match on a real store file: the real player and two enemies, the roster, the match
// manager and HUD, the pause panel's covers, and the real booster panel and shop.
class Boosters : public PrefsFolder {
 protected:
  // The match is destroyed before the base fixture cleans up, so none of its objects outlives the
  // store it was opened on.
  void TearDown() override {
    match.reset();
    PrefsFolder::TearDown();
  }

  // A new match scene in the same process: the guards an earlier match set must not carry over.
  void start(std::array<int, 3> stock, int coins = 100) {
    // The old match has to go first. The assignment below builds the new Fighters before it
    // releases the old one, so without this reset two matches would exist at once and share the
    // same static state.
    match.reset();
    match = std::make_unique<Fighters>();  // resets the process records, the store included
    ASSERT_TRUE(Preferences::open(file));
    // The stock is in the store before the panel is instantiated, so the buttons find it there
    // when they start.
    for (int i = 0; i < 3; ++i) Preferences::setInt(BoosterManager::keys[i], stock[i]);
    CoinManager::coin = coins;
    CoinManager::UpCoin();
    // All three flags are raised as if an earlier match had used its boosters. The assertion that
    // closes start() then shows that the new scene lowered them.
    BadLogic::boosterStengh = BadLogic::useHealth = BoosterManager::UsedSkill = true;
    TestWorld& world = match->world;
    roster = world.create("Roster")->addComponent<EnemiesManager>();
    world.create("Match")->addComponent<GUIManager>();
    hud = world.create("HUD")->addComponent<GUIScreenSpace>();
    hud->GUIPlay = world.create("Play");
    hud->btnPause = world.create("PauseButton");
    hud->txtCoin = world.create("Coins")->addComponent<Text>();
    manager = world.create("Boosters")->addComponent<BoosterManager>();
    SceneObject* panelRoot = world.instantiate("match/BoosterPanel");
    shop = world.instantiate("match/BoosterShop");
    shop->setActive(false);
    auto* pause = world.create("Pause")->addComponent<PauseGameScript>();
    for (int i = 0; i < 3; ++i) {
      buttons[i] = panelRoot->findChild(kNames[i])->getComponent<BoosterScript>();
      // Covers, buttons and kNames share one index order, so blockItem[1] is the cover of the
      // Strength button.
      pause->blockItem[i] = panelRoot->findChild(std::string(kNames[i]) + "/Cover");
    }
    manager->boosterHealth = buttons[0];
    manager->boosterStrengh = buttons[1];
    manager->boosterKill = buttons[2];
    manager->boosterscreen = shop;
    world.step();
    ASSERT_FALSE(BadLogic::boosterStengh || BadLogic::useHealth || BoosterManager::UsedSkill);
  }

  // Fixes the file argument of the base helper. The optional keeps a key that is absent from the
  // file apart from a stored 0.
  std::optional<int> onDiskInt(const std::string& key) { return PrefsFolder::onDiskInt(file, key); }
  // Same order as the stock passed to start(), so the two can be compared slot by slot.
  std::array<std::optional<int>, 3> stockOnDisk() {
    return {onDiskInt("BOOSTER_HEALTH"), onDiskInt("BOOSTER_STRENGH"), onDiskInt("BOOSTER_KILL")};
  }
  // The BOOSTER_INDEX constants serve as kind here, and the same number also picks the entry in
  // kNames and BoosterManager::keys.
  void press(int kind) { buttons[kind]->btn->click(); }
  HealthScript* health(SceneObject* fighter) { return Fighters::health(fighter); }
  Item_Booster* item(int kind) { return shop->findChild(std::string("Panel/") + kNames[kind])->getComponent<Item_Booster>(); }

  static constexpr const char* kNames[3] = {"Health", "Strength", "Kill"};
  std::unique_ptr<Fighters> match;
  EnemiesManager* roster = nullptr;
  GUIScreenSpace* hud = nullptr;
  BoosterManager* manager = nullptr;
  SceneObject* shop = nullptr;
  std::array<BoosterScript*, 3> buttons{};
};

using Stock = std::array<std::optional<int>, 3>;

TEST_F(Boosters, ButtonsShowTheStockAndCoversHideWhatIsNotOwned) {
  start({1, 0, 3});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kNames[i]);
    const int expected[3] = {1, 0, 3};
    EXPECT_EQ(buttons[i]->Value, expected[i]);
    EXPECT_EQ(buttons[i]->txtInfo->text, std::to_string(expected[i]));
    EXPECT_EQ(buttons[i]->state, expected[i] > 0);
    // The cover is the exact opposite of the button's state: with stock {1, 0, 3} it shows on the
    // middle button alone.
    EXPECT_EQ(buttons[i]->object().findChild("Cover")->activeSelf(), expected[i] == 0);
  }
  EXPECT_FALSE(BoosterManager::UsedSkill);
}

TEST_F(Boosters, HealthHealsFullyOncePerMatch) {
  start({2, 1, 1});
  HealthScript* player = health(match->player);
  player->dame = 7;
  press(BOOSTER_INDEX_HEALTH);
  EXPECT_EQ(player->dame, 0);
  EXPECT_TRUE(BadLogic::useHealth);
  EXPECT_TRUE(BoosterManager::UsedSkill);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1}));
  EXPECT_EQ(buttons[0]->txtInfo->text, "1");

  // The player is hurt again so that a second press would have something to heal; the refusal must
  // leave both the damage and the stock as they are.
  player->dame = 4;
  press(BOOSTER_INDEX_HEALTH);
  EXPECT_EQ(player->dame, 4) << "a second health booster in one match is refused";
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1}));
}

TEST_F(Boosters, StrengthDoublesOnlyThePlayersBlowsOnEnemiesAndOnlyInThatMatch) {
  // Lands one blow by hand and returns the damage it added. The contact goes straight to the
  // struck limb's collision handler, so no fighter has to move for it.
  auto blow = [&](SceneObject* struck, const char* limb, SceneObject* by, const char* attacking) {
    SwapColorOnHit* own = Fighters::limb(struck, limb);
    HealthScript* h = health(struck);
    const int before = h->dame;
    own->revivePlayer();  // out of any damage block a previous blow left
    Collision c = fightertest::touching(own->object(), Fighters::limb(by, attacking)->object());
    own->onCollisionEnter(c);
    // A full real second passes before the damage is read, which also keeps successive blows
    // apart.
    match->world.advanceRealTime(1.0);
    return h->dame - before;
  };
  start({1, 2, 1});
  // The same blow before the booster gives the baseline: 1 now, 2 after the press, and 1 again in
  // the next match.
  EXPECT_EQ(blow(match->enemy, "1Quad_Nect ", match->player, "2Quad_Hand_Left (1)"), 1);
  press(BOOSTER_INDEX_STRENGH);
  EXPECT_TRUE(BadLogic::boosterStengh);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1}));
  EXPECT_EQ(blow(match->enemy, "1Quad_Nect ", match->player, "2Quad_Hand_Left (1)"), 2);
  EXPECT_EQ(blow(match->player, "1Quad_Nect ", match->enemy, "2Quad_Hand_Left (1)"), 1) << "enemies' blows stay";

  press(BOOSTER_INDEX_STRENGH);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1})) << "a second strength booster in one match is refused";

  start({1, 1, 1});  // the next match
  EXPECT_FALSE(BadLogic::boosterStengh);
  EXPECT_FALSE(BoosterManager::UsedSkill);
  EXPECT_EQ(blow(match->enemy, "1Quad_Nect ", match->player, "2Quad_Hand_Left (1)"), 1);
}

TEST_F(Boosters, KillWithTwoEnemiesLeftPaysBothRewardsAndWins) {
  start({1, 1, 2}, 50);
  manager->PauseGame();  // a pause or halt refreshes the roster's list, as the shop's halt does
  EXPECT_EQ(Time::scale, 0.0f);
  press(BOOSTER_INDEX_KILL);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1}));
  EXPECT_TRUE(BoosterManager::UsedSkill);
  // These waits count real time, since the clock is halted at scale 0. The first stops at 0.4 s,
  // short of the half-second delay, and the second reaches 0.55 s, just past it.
  match->world.advanceRealTime(0.4);
  EXPECT_FALSE(health(match->enemy)->deathed) << "half a real second later";
  match->world.advanceRealTime(0.15);
  EXPECT_TRUE(health(match->enemy)->deathed);
  EXPECT_TRUE(health(match->other)->deathed);
  EXPECT_EQ(roster->numTotalEnemy, 0);
  EXPECT_TRUE(BadLogic::win);
  // The first death pays 10 and the second 20, so 50 coins become 80.
  EXPECT_EQ(CoinManager::coin, 50 + 10 + 20);
  EXPECT_EQ(onDiskInt("COIN"), 80);

  // A second kill finds no live enemy and pays nothing more.
  press(BOOSTER_INDEX_KILL);
  // 0.6 s outlasts the kill delay, so a late reward would show up by now. The press itself still
  // costs a booster, taking the stock from 1 to 0.
  match->world.advanceRealTime(0.6);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 0}));
  EXPECT_TRUE(buttons[BOOSTER_INDEX_KILL]->object().findChild("Cover")->activeSelf()) << "the last one spent";
  EXPECT_EQ(onDiskInt("COIN"), 80);
}

TEST_F(Boosters, AnEmptyBoosterOpensTheShopWithTheMatchHalted) {
  start({1, 0, 1});
  // The clock is set running first, so the 0 read after the press can come from nothing but the
  // shop's halt.
  Time::scale = 1;
  press(BOOSTER_INDEX_STRENGH);
  EXPECT_TRUE(shop->activeSelf());
  EXPECT_EQ(Time::scale, 0.0f);
  EXPECT_TRUE(BadLogic::pause);
  EXPECT_FALSE(hud->GUIPlay->activeSelf());
  EXPECT_FALSE(BadLogic::boosterStengh);
  EXPECT_FALSE(BoosterManager::UsedSkill);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 0, 1}));
  EXPECT_EQ(shop->getComponent<Booster_Item>()->txtCoin->text, "100");

  // Bought in the shop: closing it shows the new stock and balance, and the press uses it.
  match->world.step();
  item(BOOSTER_INDEX_STRENGH)->btnBuy->click();
  EXPECT_EQ(stockOnDisk(), (Stock{1, 1, 1}));
  // A purchase reaches the store at once, but the button in the match keeps its old number until
  // CloseDialouge refreshes it.
  EXPECT_EQ(buttons[1]->txtInfo->text, "0");
  manager->CloseDialouge();
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_EQ(Time::scale, 1.0f);
  EXPECT_EQ(buttons[1]->txtInfo->text, "1");
  EXPECT_FALSE(buttons[1]->object().findChild("Cover")->activeSelf());
  // The booster cost 80 of the 100 coins.
  EXPECT_EQ(hud->txtCoin->text, "20");
  press(BOOSTER_INDEX_STRENGH);
  EXPECT_TRUE(BadLogic::boosterStengh);
  EXPECT_EQ(stockOnDisk(), (Stock{1, 0, 1}));
}

TEST_F(Boosters, BuyingPaysThePriceOrChangesNothing) {
  struct BuyCase {
    int kind, coins;
    bool bought;
  };
  // The health cases sit on either side of its price of 50, one coin short and exact. The kill
  // cases show that 149 is too little and that 400 leaves change.
  for (const BuyCase& b : {BuyCase{BOOSTER_INDEX_HEALTH, 49, false}, BuyCase{BOOSTER_INDEX_HEALTH, 50, true},
                           BuyCase{BOOSTER_INDEX_KILL, 149, false}, BuyCase{BOOSTER_INDEX_KILL, 400, true}}) {
    SCOPED_TRACE(std::string(kNames[b.kind]) + " with " + std::to_string(b.coins));
    start({2, 2, 2}, b.coins);
    shop->setActive(true);
    match->world.step();
    Item_Booster* it = item(b.kind);
    EXPECT_EQ(it->txtValue->text, "X 2");
    // Comparing the whole file, not just the stock and the coins, also catches a refused purchase
    // that writes some other key.
    const std::string before = readText(file);
    LogCapture log;
    it->btnBuy->click();
    EXPECT_TRUE(log.contains("ClickBuy"));
    EXPECT_EQ(log.contains("Khong du tien"), !b.bought);
    auto* panel = shop->getComponent<Booster_Item>();
    if (!b.bought) {
      EXPECT_EQ(readText(file), before);
      EXPECT_EQ(CoinManager::coin, b.coins);
      EXPECT_EQ(it->value, 2);
      EXPECT_FALSE(panel->eventbuy->object().activeSelf());
      continue;
    }
    // The balance is worked out from the item's own price, so a health booster bought with 50
    // coins must leave 0.
    const int left = b.coins - it->price;
    EXPECT_EQ(CoinManager::coin, left);
    EXPECT_EQ(onDiskInt("COIN"), left);
    EXPECT_EQ(onDiskInt(BoosterManager::keys[b.kind]), 3);
    EXPECT_EQ(it->txtValue->text, "X 3");
    EXPECT_EQ(panel->txtCoin->text, std::to_string(left));
    EXPECT_TRUE(panel->eventbuy->object().activeSelf());
    EXPECT_EQ(panel->eventbuy->text, it->keyUI + " +1");
    match->world.advanceRealTime(2.0);
    EXPECT_FALSE(panel->eventbuy->object().activeSelf()) << "the pop-up hides itself, in real time";
  }
}

}  // namespace
}  // namespace tb::test
