/*
 * Checks small interface components, and the look of the player template, by stepping a TestWorld
 * and reading objects back. Setting the time scale to 0 tells the two clocks apart: what waits on
 * game time must hold still, while a menu entrance must go on. The timed tests stop just before
 * and just after the limit, and those on game time show the object twice to prove that the wait
 * starts again with each show.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

#include "engine/ui/Button.h"
#include "game/settings/BtnMovements.h"
#include "game/ui/ActiveBtn.h"
#include "game/ui/AutoDisableObject.h"
#include "game/ui/EventAnimBasic.h"
#include "game/ui/PlayerIndication.h"
#include "game/ui/playerHeroSprites.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

TEST(ActiveBtnTest, ButtonsTakePressesHalfASecondOfGameTimeAfterEachShow) {
  TestWorld world;
  SceneObject* panel = world.create("Panel");
  panel->setActive(false);
  auto* button = world.create("Play", panel)->addComponent<Button>();
  int presses = 0;
  button->onClick.addListener([&] { ++presses; });
  // The component is added while the panel is hidden, so its first wait begins with the first show
  // below.
  panel->addComponent<ActiveBtn>()->btns = {button};

  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    world.setTimeScale(0);  // a frozen game holds them unpressable
    panel->setActive(true);
    button->click();
    world.advanceRealTime(2.0);
    button->click();
    world.setTimeScale(1);
    world.advanceRealTime(0.45);
    button->click();
    // Three presses so far in this round, and none counted: at once, after 2 real seconds frozen,
    // and after 0.45 s of game time. At 0.55 s the fourth one does.
    EXPECT_EQ(presses, show);
    world.advanceRealTime(0.1);
    button->click();
    EXPECT_EQ(presses, show + 1);
    panel->setActive(false);
  }
}

TEST(PlayerIndicationTest, TheMarkerHidesAfterThreeSecondsOfGameTimeEachTimeItShows) {
  TestWorld world;
  SceneObject* marker = world.create("Marker");
  marker->setActive(false);
  marker->addComponent<PlayerIndication>();
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    world.setTimeScale(0);
    marker->setActive(true);
    world.advanceRealTime(5.0);
    EXPECT_TRUE(marker->activeSelf()) << "the opening freeze holds it";
    world.setTimeScale(1);
    world.advanceRealTime(2.9);
    EXPECT_TRUE(marker->activeSelf());
    world.advanceRealTime(0.2);
    EXPECT_FALSE(marker->activeSelf());
  }
}

TEST(HideHooksTest, EachHidesItsOwnObjectOrTheOneAbove) {
  TestWorld world;
  SceneObject* panel = world.create("Panel");
  SceneObject* child = world.create("Anim", panel);
  auto* anim = child->addComponent<EventAnimBasic>();
  auto* autoDisable = child->addComponent<AutoDisableObject>();
  anim->disableGo();
  EXPECT_FALSE(child->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  child->setActive(true);
  anim->disableGoParent();
  EXPECT_FALSE(panel->activeSelf());
  // activeSelf is the object's own flag, so the child still reads true under its hidden parent.
  EXPECT_TRUE(child->activeSelf());
  panel->setActive(true);
  autoDisable->disableGameObjectParent();
  EXPECT_FALSE(panel->activeSelf());
}

// The first two buttons travel to fixed places; the other four stay where they are and only grow
// and turn. The starting angles alternate between 350 and -30 to cover a turn over 360 and one up
// to 0.
TEST(BtnMovementsTest, EachShowBouncesTheGroupToItsPlacesInARealSecond) {
  TestWorld world;
  SceneObject* group = world.create("Group");
  group->setActive(false);
  std::vector<SceneObject*> btns;
  for (int i = 0; i < 6; ++i) {
    SceneObject* b = world.create("B" + std::to_string(i), group);
    b->transform().setLocalPosition({300.f * i, 900, 0});
    b->transform().setLocalScale({0.1f, 0.1f, 1});
    b->transform().setLocalRotation(i % 2 ? 350.f : -30.f);
    btns.push_back(b);
  }
  auto* moves = group->addComponent<BtnMovements>();
  for (SceneObject* b : btns) moves->btns.push_back(b);
  world.setTimeScale(0);  // a menu entrance runs on the real clock
  group->setActive(true);
  world.advanceRealTime(0.5);
  EXPECT_NE(btns[0]->transform().localPosition(), (Vec3{0, 125.4f, 0}));
  // This makes 1.05 s in all, just past the one-second entrance.
  world.advanceRealTime(0.55);
  EXPECT_NEAR(Vec3::distance(btns[0]->transform().localPosition(), {0, 125.4f, 0}), 0, 1e-3);
  EXPECT_NEAR(Vec3::distance(btns[1]->transform().localPosition(), {0, 0, 0}), 0, 1e-3);
  for (int i = 2; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Vec3::distance(btns[i]->transform().localScale(), {1, 1, 1}), 0, 1e-4);
    // The short way: from 350 on to 360, from -30 back to 0.
    EXPECT_NEAR(btns[i]->transform().localRotation(), i % 2 ? 360.f : 0.f, 1e-3);
    EXPECT_EQ(btns[i]->transform().localPosition(), (Vec3{300.f * i, 900, 0})) << "only grows and turns";
  }
}

// The sprites and the face colour that a fresh copy of the real player template shows once
// its limbs have painted themselves, as the index of the template's skin they match (-1: none).
int skinShown(TestWorld& world, uint64_t seed) {
  // The seed is set before the copy is made, so the same seed gives the same draw whatever ran
  // earlier.
  Random::seed(seed);
  SceneObject* player = world.instantiate("fighters/Player");
  world.step();
  auto* skins = player->getComponent<playerHeroSprites>();
  int match = -1;
  for (size_t k = 0; k < skins->imgsData.size(); ++k) {
    const DifferentHeros& skin = skins->imgsData[k];
    bool same = true;
    for (size_t i = 0; i < skin.imgs.size(); ++i) {
      const SpriteRenderer& r = *skins->stickManImgs[i];
      // Every part has to match in sprite, and in colour too unless it is tagged BLOCKCOLOR. Limbs
      // painted from different skins thus match none and leave -1.
      same = same && r.sprite == skin.imgs[i] && (r.object().compareTag("BLOCKCOLOR") || r.color == skin.color);
    }
    if (same) match = static_cast<int>(k);
  }
  // The copy is destroyed and a frame run before returning, so the copies do not pile up over the
  // many seeds.
  world.runtime().destroy(player);
  world.step();
  return match;
}

TEST(PlayerSkinTest, AdvancedScenesDrawARandomSkinAndEveryOtherSceneTheFirst) {
  TestWorld world;
  world.loadScene("Classic_1");
  SceneObject* player = world.runtime().find("/Player");
  ASSERT_NE(player, nullptr);
  // A copy, not a reference: loading the next scene takes this player away, and the count is
  // needed at the end.
  const std::vector<DifferentHeros> skins = player->getComponent<playerHeroSprites>()->imgsData;
  ASSERT_GE(skins.size(), 4u);
  // Each pair must differ in both colour and sprites; two skins with equal sprites could not be
  // told apart by skinShown().
  for (size_t a = 0; a < skins.size(); ++a)
    for (size_t b = a + 1; b < skins.size(); ++b)
      EXPECT_FALSE(skins[a].color == skins[b].color || skins[a].imgs == skins[b].imgs)
          << "skins " << a << " and " << b << " should read as different fighters";

  for (uint64_t seed = 1; seed <= 12; ++seed) EXPECT_EQ(skinShown(world, seed), 0) << seed;
  world.loadScene("Advanced_1");
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 32; ++seed) {
    int k = skinShown(world, seed);
    EXPECT_GE(k, 0) << "seed " << seed << " shows a mix of skins";
    seen.insert(k);
  }
  // The seeds are fixed, so the 32 draws repeat from run to run; between them they must show every
  // skin at least once.
  EXPECT_EQ(seen.size(), skins.size());
}

}  // namespace
}  // namespace tb::test
