#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/fighter/FightMeter.h"
#include "game/fighter/Limb.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

struct Box {
  Vec2 at, size;
  float rotation = 0;
};

// The player's fighter, about 6.5 high, held still with its chest on a point among platforms.
struct ChestAmongPlatforms {
  test::TestWorld world{50.0};
  FightMeter* meter = nullptr;

  ChestAmongPlatforms(std::initializer_list<Box> boxes, Vec2 at) {
    world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    for (const Box& b : boxes) {
      SceneObject* o = world.create("Platform");
      o->tag = "platform";
      o->transform().setPosition({b.at.x, b.at.y, 0});
      o->transform().setRotation(b.rotation);
      o->addComponent<BoxCollider>()->setSize(b.size);
    }
    meter = world.runtime().addSystem(std::make_unique<FightMeter>(world.runtime()));
    // placed off the platforms first, then moved so that its chest lands on the point
    SceneObject* player = world.instantiate("fighters/Player", {100, 100, 0});
    const Vec3 chest = player->findChild(Limb::Chest)->transform().position() - player->transform().position();
    player->transform().setPosition(Vec3{at.x, at.y, 0} - chest);
    meter->sceneLoaded();
    world.step(5);
  }
  double share(const char* key) { return meter->summary()[key].get<double>(); }
};

// A square of side 40 turned on its point at the origin (a cut corner): its bounds reach 28.3
// out along each axis, its faces only 20 out along the diagonals.
const Box turned{{0, 0}, {40, 40}, 45};
// A side wall of three blocks stacked up to 12 high, its face at x = 1, and a ledge from x = 10 to 14.
const Box wall[] = {{{0, 2}, {2, 4}}, {{0, 6}, {2, 4}}, {{0, 10}, {2, 4}}};
const Box ledge{{12, 0}, {4, 1}};

TEST(FightMeter, AirTimeIsTheShareFarFromFloorsAndCeilingsAndTheStricterOneFarFromEveryPlatform) {
  struct Case {
    const char* what;
    std::initializer_list<Box> boxes;
    Vec2 chest;
    double air, awayFromAll;
  };
  const Case cases[] = {
      {"inside a turned square's bounds' corner, 16 from its face", {turned}, {25, 25}, 1, 1},
      {"one unit off a turned square's face, which counts as a floor", {turned}, {15, 15}, 0, 0},
      {"two beside a turned square's point", {turned}, {30, 0}, 1, 0},
      {"two beside a wall's middle block, its neighbours' corners as near above and below",
       {wall[0], wall[1], wall[2]}, {3, 6}, 1, 0},
      {"above a wall's top, a little to the side", {wall[0], wall[1], wall[2]}, {2, 14}, 0, 0},
      {"three beside a ledge's end and one above it", {ledge}, {7, 1.5f}, 1, 0},
      {"one beside a ledge's end and three above it", {ledge}, {9, 3.5f}, 0, 0},
      {"on a ledge", {ledge}, {12, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChestAmongPlatforms t(c.boxes, c.chest);
    EXPECT_DOUBLE_EQ(t.share("playerAirShare"), c.air);
    EXPECT_DOUBLE_EQ(t.share("playerAirShareAllPlatforms"), c.awayFromAll);
    EXPECT_DOUBLE_EQ(t.share("airShare"), c.air) << "the player is the only fighter";
  }
}

}  // namespace
