/*
 * Checks how a scene or template comes to life: the objects of a load exist with their fields set
 * before the first awake, and the awakes come before the first onEnable. Small behaviours record
 * what they see, partly in their own fields and partly in the shared gHooks list. Each test writes
 * JSON into a ContentDir, initialises a ContentLoader on it, hands the loader to the runtime and
 * only then loads or instantiates. The later tests cover scene requests made while a load runs and
 * the pose of instantiated copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "tests/support/ContentDir.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// Holds "name:hook" entries in call order across all objects. It is global because the loader
// makes the behaviours from their JSON type, so a test cannot pass them a list; clear it before
// the load to be watched.
std::vector<std::string> gHooks;

// Fills its slots in awake, as a roster builds its enemy list.
class LoadRoster : public Behaviour {
 public:
  int slots = 0;
  // Stays -1 until awake has run, so a reader can tell a roster that has not woken from one that
  // filled 0 slots.
  int filled = -1;
  void awake() override {
    gHooks.push_back(name() + ":awake");
    filled = slots;
  }
  void onEnable() override { gHooks.push_back(name() + ":onEnable"); }
};

// Looks the roster up in awake (its fields) and in onEnable (what its awake made).
class LoadWatcher : public Behaviour {
 public:
  // The -1 stands for "hook not run" or "no roster found". A roster found before its JSON fields
  // were applied would give 0 instead.
  int slotsInAwake = -1;
  int filledInEnable = -1;
  void awake() override {
    gHooks.push_back(name() + ":awake");
    auto* r = object().runtime().findOfType<LoadRoster>();
    slotsInAwake = r ? r->slots : -1;
  }
  void onEnable() override {
    gHooks.push_back(name() + ":onEnable");
    auto* r = object().runtime().findOfType<LoadRoster>();
    filledInEnable = r ? r->filled : -1;
  }
};

// Asks for another scene when it goes, as a menu's onDestroy may.
class LoadOnDestroy : public Behaviour {
 public:
  std::string next;
  void onDestroy() override { object().runtime().loadScene(next); }
};

}  // namespace

// The string is the JSON key, so "slots": 3 in kRosterObject lands in LoadRoster::slots.
TB_COMPONENT(LoadRoster) { type.field("slots", &LoadRoster::slots); }
TB_COMPONENT(LoadWatcher) {}
TB_COMPONENT(LoadOnDestroy) { type.field("next", &LoadOnDestroy::next); }

namespace {

using test::ContentDir;

constexpr const char* kRosterObject = R"({"name": "Roster", "components": [{"type": "LoadRoster", "slots": 3}]})";
constexpr const char* kCameraObject = R"({"name": "Camera", "components": [{"type": "LoadWatcher"}]})";

// Values copied out of the watcher and gHooks, because the world is gone once loadWithRoots
// returns and the next call clears the list.
struct Loaded {
  int slotsInAwake;
  int filledInEnable;
  std::vector<std::string> hooks;
};

Loaded loadWithRoots(const std::string& first, const std::string& second) {
  ContentDir c;
  c.write("scenes/Main.json", R"({"objects": [)" + first + ", " + second + "]}");
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
  // Loaded cannot do.
  EXPECT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  gHooks.clear();
  EXPECT_TRUE(world.runtime().loadSceneNow("Main"));
  auto* w = world.runtime().findOfType<LoadWatcher>();
  // A missing watcher gives -2, which keeps it apart from a watcher that ran but found no roster
  // (-1).
  return {w ? w->slotsInAwake : -2, w ? w->filledInEnable : -2, gHooks};
}

TEST(SceneLoad, SameSceneInTwoRootOrdersGivesTheSameResult) {
  Loaded cameraFirst = loadWithRoots(kCameraObject, kRosterObject);
  Loaded rosterFirst = loadWithRoots(kRosterObject, kCameraObject);
  for (const Loaded* l : {&cameraFirst, &rosterFirst}) {
    EXPECT_EQ(l->slotsInAwake, 3) << "awake sees every root of the load";
    EXPECT_EQ(l->filledInEnable, 3) << "onEnable runs after every awake of the load";
  }
  // The camera-first order is the telling one. If each object were woken and enabled in turn,
  // Camera:onEnable would come second and filledInEnable would be -1.
  EXPECT_EQ(cameraFirst.hooks,
            (std::vector<std::string>{"Camera:awake", "Roster:awake", "Camera:onEnable", "Roster:onEnable"}));
}

TEST(SceneLoad, InstantiatedTemplateIsWholeBeforeItsFirstAwake) {
  ContentDir c;
  // The watcher comes before the roster among the children, so it wakes while the roster's own
  // awake is still to come.
  c.write("resources/Squad.json", std::string(R"({"name": "Squad", "children": [)") + kCameraObject + ", " +
                                      kRosterObject + "]}");
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  gHooks.clear();
  // No step follows, so the hooks must have run before instantiate returns.
  SceneObject* squad = world.runtime().instantiate("Squad");
  ASSERT_NE(squad, nullptr);
  auto* w = squad->findChild("Camera")->getComponent<LoadWatcher>();
  EXPECT_EQ(w->slotsInAwake, 3);
  EXPECT_EQ(w->filledInEnable, 3);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"Camera:awake", "Roster:awake", "Camera:onEnable", "Roster:onEnable"}));
}

TEST(SceneLoad, RequestMadeWhileALoadRunsIsKeptAndTheLastRequestWins) {
  ContentDir c;
  // The order of this list gives the build indices: Main 0, Second 1.
  c.write("build.json", R"({"scenes": ["Main", "Second", "AThirdSceneWithANameTooLongForAnyShortStringBuffer"]})");
  c.write("scenes/Main.json",
          R"({"objects": [{"name": "Menu", "components": [{"type": "LoadOnDestroy",
              "next": "AThirdSceneWithANameTooLongForAnyShortStringBuffer"}]}]})");
  c.write("scenes/Second.json", R"({"objects": [{"name": "Two"}]})");
  c.write("scenes/AThirdSceneWithANameTooLongForAnyShortStringBuffer.json", R"({"objects": [{"name": "Three"}]})");
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  ASSERT_TRUE(world.runtime().loadSceneNow("Main"));

  // Both requests only wait here; the second replaces the first, so the third scene can later
  // appear only through Menu's onDestroy.
  world.runtime().loadScene("AThirdSceneWithANameTooLongForAnyShortStringBuffer");
  world.runtime().loadScene("Second");
  // Loading Second destroys Menu, whose onDestroy asks for the third scene in the middle of that
  // load. The request must neither disturb the running load nor be cleared when it finishes.
  world.step(1);
  EXPECT_EQ(world.runtime().sceneName(), "Second") << "the last request of a frame wins";
  EXPECT_EQ(world.runtime().sceneBuildIndex(), 1);
  EXPECT_NE(world.runtime().find("/Two"), nullptr);
  world.step(1);
  EXPECT_EQ(world.runtime().sceneName(), "AThirdSceneWithANameTooLongForAnyShortStringBuffer")
      << "the request made by the old scene's onDestroy loads next";
  EXPECT_NE(world.runtime().find("/Three"), nullptr);
}

TEST(SceneLoad, InstantiateKeepsTheTemplatePoseItIsNotGiven) {
  ContentDir c;
  c.write("resources/Tilted.json", R"({"name": "Tilted", "position": [2, 3, 0], "rotation": 30})");
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  // Away from the origin, so local and world positions differ: the template's x of 2 becomes 10 +
  // 2 = 12 under this parent, while a given world x of 1 stays 1.
  SceneObject* holder = world.create("Holder");
  holder->transform().setPosition({10, 0, 0});

  struct Case {
    const char* name;
    SceneObject* copy;
    Vec3 position;
    float rotation;
  };
  Runtime& rt = world.runtime();
  // The copies are all made while this table is initialised. A rotation of std::nullopt counts as
  // not given and keeps the template's 30, whereas 0.f replaces it.
  const Case cases[] = {
      {"nothing given", rt.instantiate("Tilted"), {2, 3, 0}, 30},
      {"position given", rt.instantiate("Tilted", {-1, 5, 0}), {-1, 5, 0}, 30},
      {"both given", rt.instantiate("Tilted", {-1, 5, 0}, 0.f), {-1, 5, 0}, 0},
      {"parent only: local pose kept", rt.instantiate("Tilted", holder), {12, 3, 0}, 30},
      {"parent and world position", rt.instantiate("Tilted", {1, 1, 0}, std::nullopt, holder), {1, 1, 0}, 30},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.copy, nullptr) << k.name;
    EXPECT_NEAR(k.copy->transform().position().x, k.position.x, 1e-4) << k.name;
    EXPECT_NEAR(k.copy->transform().position().y, k.position.y, 1e-4) << k.name;
    EXPECT_NEAR(k.copy->transform().rotation(), k.rotation, 1e-4) << k.name;
  }
}

}  // namespace
