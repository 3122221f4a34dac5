#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/fighter/FightMeter.h"
#include "game/fighter/Limb.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// A platform square of side 40 turned on its point at the origin: its bounds reach 28.3 out
// along each axis, its faces only 20 out along the diagonals.
struct TurnedPlatform {
  test::TestWorld world{50.0};
  FightMeter* meter = nullptr;

  TurnedPlatform() {
    world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    SceneObject* square = world.create("Square");
    square->tag = "platform";
    square->transform().setRotation(45);
    square->addComponent<BoxCollider>()->setSize({40, 40});
    meter = world.runtime().addSystem(std::make_unique<FightMeter>(world.runtime()));
  }
};

TEST(FightMeter, AirTimeCountsTheDistanceToATurnedPlatformsFacesNotItsBounds) {
  struct Case {
    const char* what;
    Vec2 chest;
    double air;
  };
  const Case cases[] = {
      {"inside the bounds' corner, 16 from the nearest face", {25, 25}, 1.0},
      {"one unit off a face", {15, 15}, 0.0},
      {"beside a point, 2 from it", {30, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TurnedPlatform t;
    // placed off the platform first, then moved so that its chest lands on the case's point
    SceneObject* player = t.world.instantiate("fighters/Player", {100, 100, 0});
    const Vec3 chest = player->findChild(Limb::Chest)->transform().position() - player->transform().position();
    player->transform().setPosition(Vec3{c.chest.x, c.chest.y, 0} - chest);
    t.meter->sceneLoaded();
    t.world.step(5);
    EXPECT_DOUBLE_EQ(t.meter->summary()["playerAirShare"].get<double>(), c.air);
  }
}

}  // namespace
