#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/ui/ActiveBtn.h"
#include "game/ui/AutoDisableObject.h"
#include "game/ui/EventAnimBasic.h"
#include "game/ui/PlayerIndication.h"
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
  EXPECT_TRUE(child->activeSelf());
  panel->setActive(true);
  autoDisable->disableGameObjectParent();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace tb::test
