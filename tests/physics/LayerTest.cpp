/*
 * Checks that collision filtering, by layer pair or by collider pair, takes effect both before and
 * during a contact. The simulated tests set a filter, step, and judge by where a box ends up and
 * which events it logged. The others query the layer matrix directly: one checks that unloading a
 * scene brings back the content's settings, the other that parsing reports bad entries and keeps
 * the good ones.
 */
#include "tests/physics/PhysicsFixture.h"

namespace tb::test {
namespace {

using Layering = PhysicsTest;

TEST_F(Layering, IgnoringLayersOrCollidersBeforeOrAfterAContactExists) {
  enum class What { LayerPair, ColliderPair };
  struct Case {
    const char* name;
    What what;
    bool afterContact;  // switched on once the box rests on the floor
    bool undo;          // switched back off at once, before the next step
    bool fallsThrough;
  };
  const Case cases[] = {
      {"layers, before contact", What::LayerPair, false, false, true},
      {"layers, after contact", What::LayerPair, true, false, true},
      {"layers, ignored then restored", What::LayerPair, true, true, false},
      {"colliders, before contact", What::ColliderPair, false, false, true},
      {"colliders, after contact", What::ColliderPair, true, false, true},
      {"colliders, ignored then restored", What::ColliderPair, true, true, false},
  };
  const int player = Layers::index("Player1"), platform = Layers::index("Platform");
  ASSERT_GE(player, 0);
  ASSERT_GE(platform, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* f = floor();
    f->setLayer(platform);
    SceneObject* b = box("Box", {0, 0.5f}, {1, 1});
    b->setLayer(player);
    auto* rec = b->addComponent<ContactRecorder>();
    auto* floorCol = f->getComponent<BoxCollider>();
    auto* boxCol = b->getComponent<BoxCollider>();
    auto set = [&](bool ignore) {
      if (c.what == What::LayerPair) Physics::ignoreLayerCollision(player, platform, ignore);
      else Physics::ignoreCollision(*boxCol, *floorCol, ignore);
    };
    if (c.afterContact) {
      steps(10);
      ASSERT_EQ(rec->count("enter"), 1);
    }
    set(true);
    // The arguments are in the opposite order to those used in set(), so this also checks that the
    // pair is symmetric.
    EXPECT_TRUE(c.what == What::LayerPair ? Physics::getIgnoreLayerCollision(platform, player)
                                          : Physics::getIgnoreCollision(*floorCol, *boxCol));
    // No step runs between the two calls, so the existing contact must survive the brief ignore
    // without an exit or a second enter.
    if (c.undo) set(false);
    steps(60);
    float y = b->transform().position().y;
    if (c.fallsThrough) {
      EXPECT_LT(y, -3.0f);
      // Ignoring a pair already in contact ends it with one exit; a pair ignored beforehand never
      // enters, so it has nothing to exit.
      EXPECT_EQ(rec->count("exit"), c.afterContact ? 1 : 0);
      EXPECT_EQ(rec->count("enter"), c.afterContact ? 1 : 0);
    } else {
      EXPECT_NEAR(y, 0.5f, 0.05f);
      EXPECT_EQ(rec->count("exit"), 0);
      // Contact lasts 10 + 60 = 70 steps: one enter, then 69 stays.
      EXPECT_EQ(rec->count("stay"), 69);
    }
    // Layer indices are shared by all cases, so an ignored pair would carry over into the next
    // one. Colliders are created anew for each case.
    Physics::ignoreLayerCollision(player, platform, false);
    world.runtime().destroy(f);
    world.runtime().destroy(b);
    steps(1);
  }
}

TEST_F(Layering, ChangingAnObjectsLayerRefiltersItsContacts) {
  const int player = Layers::index("Player1");
  SceneObject* a = box("A", {0, 0.5f}, {1, 1});
  SceneObject* b = box("B", {0, 1.5f}, {1, 1});
  floor();
  a->setLayer(player);
  steps(20);
  EXPECT_NEAR(b->transform().position().y, 1.5f, 0.05f);  // stacked
  // Both boxes are now on Player1, so B drops through A, while the floor, on another layer, still
  // stops it.
  b->setLayer(player);  // Player1 does not collide with itself in content/layers.json
  steps(40);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);  // fell into A's place
}

TEST_F(Layering, TheContentMatrixIsReadAndRestoredWhenASceneUnloads) {
  const int player = Layers::index("Player1"), enemy = Layers::index("Enemy1"), def = Layers::index("Default");
  EXPECT_FALSE(physics->layersCollide(player, player));
  EXPECT_TRUE(physics->layersCollide(player, enemy));
  EXPECT_TRUE(physics->layersCollide(def, def));
  physics->ignoreLayerCollision(player, enemy);
  EXPECT_FALSE(physics->layersCollide(enemy, player));
  physics->sceneUnloaded();
  EXPECT_TRUE(physics->layersCollide(player, enemy));
  // The pair ignored at run time collides again, yet this one stays ignored, so unloading restores
  // the content's matrix rather than clearing it.
  EXPECT_FALSE(physics->layersCollide(player, player));
}

TEST(CollisionMatrixParse, ReportsEveryBadEntryWithItsPath) {
  // Layers take their index from their position, so A is 1 and B is 2. Entries 1 to 3 are bad: one
  // name short, an unknown name, and a number in place of a name.
  const JsonDocument file = JsonDocument::of(R"({"layers": ["Default", "A", "B"],
      "ignore": [["A", "B"], ["A"], ["A", "Nope"], [3, "B"], ["B", "B"]]})");
  std::vector<ContentError> errors;
  CollisionMatrix m = CollisionMatrix::parse(file.root(), "layers.json", errors);
  EXPECT_FALSE(m.collide(1, 2));
  EXPECT_FALSE(m.collide(2, 1));
  // Comes from the last entry, after the three bad ones, so parsing carries on past errors. A
  // layer may also be paired with itself.
  EXPECT_FALSE(m.collide(2, 2));
  EXPECT_TRUE(m.collide(1, 1));
  EXPECT_TRUE(m.collide(0, 2));
  // Must stop the test on failure, since the checks below index the list up to 2.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].jsonPath, "/ignore/1");
  // The path goes down to the faulty element when one name is wrong, but stops at the entry when
  // the pair itself is incomplete.
  EXPECT_EQ(errors[1].jsonPath, "/ignore/2/1");
  EXPECT_NE(errors[1].message.find("Nope"), std::string::npos);
  EXPECT_EQ(errors[2].jsonPath, "/ignore/3/0");
}

}  // namespace
}  // namespace tb::test
