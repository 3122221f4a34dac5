/*
 * These tests build small fights in code and check where a CameraScript aims, how it moves there
 * and what it does when fighters vanish. Each step averages the player and the filled enemy slots
 * into a target, then either glides 5 % of the way (styleA on) or snaps onto it. An end check
 * turns the glide off once the camera has caught up; slowCam(), new enemies or an empty slot turn
 * it on again. Pause, boxing mode, the view test and the arena bounds are covered separately.
 * Pause flag, game speed and screen size are global, so tests that change the screen put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/fighter/BadLogic.h"
#include "game/fx/CameraScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIManager.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// A player root with a "FollowPoint", enemies with "CenterPoint" and a neck child, a roster
// and a camera at depth -10, all made in code at the given points.
struct Fight {
  // Builds the match first, then the fighters with their tags and named children, and the camera
  // last, so the whole scene is in place when the camera is attached.
  explicit Fight(TestWorld& world, Vec3 player, std::vector<Vec3> enemyPoints, bool boxer = false) : w(world) {
    if (boxer) {
      auto* match = w.create("Match")->addComponent<GUIManager>();
      match->modeBoxer = true;
      // Only its boxing flag is wanted: the match manager would hold the fight frozen for a countdown.
      match->setEnabled(false);
      // Set after the match component exists, so the fight runs whatever that component did to the
      // flag when it was added.
      BadLogic::pause = false;
    }
    SceneObject* p = w.create("Player");
    p->tag = "Player";
    follow = w.create("FollowPoint", p);
    follow->transform().setPosition(player);
    for (size_t i = 0; i < enemyPoints.size(); ++i) {
      SceneObject* e = w.create("Enemy " + std::to_string(i));
      e->tag = "Enemy";
      SceneObject* c = w.create("CenterPoint", e);
      c->transform().setPosition(enemyPoints[i]);
      SceneObject* neck = w.create("1Quad_Nect (1)_2_bot", e);
      // One unit above the centre point, so a test can tell from the target's height which of the
      // two the camera follows.
      neck->transform().setPosition(enemyPoints[i] + Vec3{0, 1, 0});
      enemies.push_back(e);
      centers.push_back(c);
    }
    roster = w.create("Roster")->addComponent<EnemiesManager>();
    // Created detached so that enemiesManager is filled in before the script joins the running
    // world.
    SceneObject* camObject = w.runtime().createDetached("Main Camera");
    camObject->transform().setPosition({0, 0, -10});
    cam = camObject->addComponent<CameraScript>();
    cam->enemiesManager = roster;
    w.runtime().attach(camObject, nullptr);
  }
  Vec3 camPos() const { return cam->transform().position(); }
  // Steps frames until the end check has turned the glide off; false if it never does.
  bool settle(int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && cam->styleA; ++i) w.step();
    // The loop also ends when frames run out, so the flag itself decides the result.
    return !cam->styleA;
  }

  TestWorld& w;
  SceneObject* follow;
  std::vector<SceneObject*> enemies;
  std::vector<SceneObject*> centers;
  EnemiesManager* roster;
  CameraScript* cam;
};

// With two enemies the x value is (0 + 3 + 0) / 3 = 1; with three it is (-4 + 4 + 8 + 0) / 4 = 2.
// Fighters all have the same weight, and a lone player is the target itself.
TEST(CameraScript, AimsAtTheAverageOfThePlayerAndTheLivingEnemies) {
  struct Case {
    const char* name;
    Vec3 player;
    std::vector<Vec3> enemies;
    Vec3 target;
  };
  const std::vector<Case> cases = {
      {"no enemies", {2, -3, 0}, {}, {2, -3, -10}},
      {"two enemies", {0, 0, 0}, {{3, 0, 0}, {0, 3, 0}}, {1, 1, -10}},
      {"three enemies", {-4, 2, 0}, {{4, 2, 0}, {8, -6, 0}, {0, 10, 0}}, {2, 2, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Fight f(w, c.player, c.enemies);
    w.step();
    EXPECT_EQ(CameraScript::Instance, f.cam);
    EXPECT_EQ(f.cam->player.get(), f.follow);
    ASSERT_EQ(f.cam->enemiesTrans.size(), c.enemies.size());
    // The divisor of the average: the filled enemy slots plus one for the player.
    EXPECT_EQ(f.cam->countIndex, int(c.enemies.size()) + 1);
    EXPECT_NEAR(f.cam->target.x, c.target.x, 1e-5f);
    EXPECT_NEAR(f.cam->target.y, c.target.y, 1e-5f);
    // Depth comes from the camera's own -10, not from the fighters, who stand at 0.
    EXPECT_EQ(f.cam->target.z, -10.0f);
  }
}

TEST(CameraScript, GlidesAtTheStartThenSnapsOnceItHasCaughtUp) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{6, 0, 0}, {0, 6, 0}});
  w.step();
  // Smooth style: 5 % of the way per frame.
  EXPECT_TRUE(f.cam->styleA);
  EXPECT_TRUE(f.cam->blockStyleA);
  // The aim is (6 / 3, 6 / 3) = (2, 2), and 5 % of the way from the origin is 0.1.
  EXPECT_NEAR(f.camPos().x, 0.1f, 1e-5f);
  EXPECT_NEAR(f.camPos().y, 0.1f, 1e-5f);
  EXPECT_FALSE(f.cam->contact);
  // The glide is counted in frames, so slow motion does not slow it.
  w.setTimeScale(0.05f);
  w.step();
  // The remaining distance is 1.9, so the camera reaches 0.195. A glide scaled by game time would
  // stop at about 0.105.
  EXPECT_NEAR(f.camPos().x, 0.1f + 0.05f * 1.9f, 1e-5f);
  w.setTimeScale(1.0f);

  ASSERT_TRUE(f.settle());
  EXPECT_TRUE(f.cam->contact);
  // Snap style: the camera sits exactly on the aim point every frame.
  f.enemies[0]->findChild("CenterPoint")->transform().setPosition({12, 0, 0});
  // Moving one enemy from x 6 to 12 shifts the average from 2 to 4, and a single frame must cover
  // the whole distance.
  w.step();
  EXPECT_FALSE(f.cam->styleA);
  EXPECT_EQ(f.camPos(), (Vec3{4, 2, -10}));

  // A smooth period asked for (as after a revive) glides again until it catches up.
  f.cam->slowCam();
  EXPECT_TRUE(f.cam->styleA);
  // slowCam() clears this flag and the next frame sets it again, just as after the very first
  // step.
  EXPECT_FALSE(f.cam->blockStyleA);
  f.centers[1]->transform().setPosition({0, 12, 0});
  w.step();
  EXPECT_TRUE(f.cam->blockStyleA);
  // The aim rises to 12 / 3 = 4 while the camera starts from 2, so the first gliding frame ends at
  // 2.1.
  EXPECT_NEAR(f.camPos().y, 2 + 0.05f * (4 - 2), 1e-5f);
  EXPECT_TRUE(f.settle());
}

TEST(CameraScript, ADeadEnemysSlotStaysEmptyAndKeepsTheCameraGliding) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{3, 0, 0}, {0, 3, 0}});
  w.step();
  ASSERT_TRUE(f.settle());

  f.cam->_RemoveTarger(&f.centers[0]->transform());
  // Removal empties the slot in place: the other enemy keeps index 1 and the list keeps its
  // length.
  EXPECT_EQ(f.cam->enemiesTrans[0].get(), nullptr);
  EXPECT_EQ(f.cam->enemiesTrans[1].get(), f.centers[1]);
  w.step();
  EXPECT_TRUE(f.cam->styleA) << "an empty slot turns the glide back on";
  // The empty slot leaves the divisor too, so the height is (0 + 3) / 2 = 1.5 rather than 3 / 3 =
  // 1.
  EXPECT_EQ(f.cam->countIndex, 2);
  EXPECT_NEAR(f.cam->target.x, 0, 1e-5f);
  EXPECT_NEAR(f.cam->target.y, 1.5f, 1e-5f);

  // Whenever an end check finds it caught up, the next frame sees the empty slot again.
  for (int i = 0; i < 300; ++i) {
    w.step();
    ASSERT_TRUE(f.cam->styleA || !f.cam->enemiesTrans[0]) << "frame " << i;
    // While a slot is empty the glide can be off for one frame at most: an end check may clear
    // styleA, and the following step sets it again.
    if (!f.cam->styleA) {
      w.step();
      EXPECT_TRUE(f.cam->styleA);
    }
  }

  // A destroyed enemy counts as an empty slot too.
  w.runtime().destroy(f.enemies[1]);
  w.step();
  w.step();
  // Only the player is left to count, so the aim falls back onto the player.
  EXPECT_EQ(f.cam->countIndex, 1);
  EXPECT_NEAR(f.cam->target.y, 0, 1e-5f);
}

TEST(CameraScript, BoxingModeAimsAtTheNeckSoACenterPointDeathEmptiesNothing) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{3, 0, 0}}, true);
  w.step();
  ASSERT_EQ(f.cam->enemiesTrans.size(), 1u);
  EXPECT_EQ(f.cam->enemiesTrans[0]->name, "1Quad_Nect (1)_2_bot");
  // The neck stands at height 1 and the player at 0, giving 0.5. Aiming at the centre point would
  // give 0.
  EXPECT_NEAR(f.cam->target.y, 0.5f, 1e-5f);
  // The centre point is not in any slot in this mode, so removing it finds nothing to empty.
  f.cam->_RemoveTarger(f.centers[0]);
  EXPECT_NE(f.cam->enemiesTrans[0].get(), nullptr);
}

TEST(CameraScript, HoldsStillWhilePaused) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{3, 0, 0}, {0, 3, 0}});
  w.step();
  const Vec3 before = f.camPos();
  const Vec3 aim = f.cam->target;
  BadLogic::pause = true;
  // A big jump of the player would move both the aim and the camera on the next frame if the pause
  // did not hold them.
  f.follow->transform().setPosition({30, 30, 0});
  w.step(30);
  EXPECT_EQ(f.camPos(), before);
  EXPECT_EQ(f.cam->target, aim);
  BadLogic::pause = false;
  w.step();
  EXPECT_NE(f.camPos(), before);
}

// The fighters are spaced so that the expected one is farthest whether measured from the aim or
// from the camera, which has barely left the origin.
TEST(CameraScript, FarthestFighterIsTheOneTheViewTestLooksAt) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{3, 0, 0}, {-7, 1, 0}});
  w.step();
  EXPECT_EQ(f.cam->point_Cam_check, (Vec3{-7, 1, 0}));
  f.follow->transform().setPosition({0, -20, 0});
  w.step();
  EXPECT_EQ(f.cam->point_Cam_check, (Vec3{0, -20, 0})) << "the player when it is the farthest";
}

TEST(CameraScript, AddNewEnemiesReplacesTheSlotsAtTheEndOfTheFrame) {
  TestWorld w;
  Fight f(w, {0, 0, 0}, {{3, 0, 0}});
  w.step();
  ASSERT_TRUE(f.settle());
  SceneObject* a = w.create("A");
  a->transform().setPosition({6, 0, 0});
  SceneObject* b = w.create("B");
  b->transform().setPosition({0, 9, 0});
  // The count limits how much of the list is used: three objects are passed, but only the first
  // two become slots.
  f.cam->addNewEnemies(2, {a, b, f.centers[0]});
  EXPECT_TRUE(f.cam->styleA);
  // The glide starts at once, but the slots change only during the next step, so the old list is
  // still visible here. The step after that is the first whose aim is checked against the new one:
  // (6 / 3, 9 / 3) = (2, 3).
  EXPECT_EQ(f.cam->enemiesTrans.size(), 1u);
  w.step();
  ASSERT_EQ(f.cam->enemiesTrans.size(), 2u);
  w.step();
  EXPECT_NEAR(f.cam->target.x, 2, 1e-5f);
  EXPECT_NEAR(f.cam->target.y, 3, 1e-5f);
  EXPECT_TRUE(f.settle()) << "a list without empty slots lets the camera snap again";
}

TEST(CameraScript, ViewTestIsStrictlyInsideTheLowerLeftPartOfTheView) {
  TestWorld w;
  // A square screen makes the view as wide as it is high, so one formula converts both axes.
  Screen::setSize(1000, 1000);
  SceneObject* o = w.runtime().createDetached("Main Camera");
  o->tag = "MainCamera";
  o->transform().setPosition({0, 0, -10});
  o->addComponent<Camera>()->orthographicSize = 5;  // a 10 x 10 view centred on the origin
  auto* cam = o->addComponent<CameraScript>();
  w.runtime().attach(o, nullptr);
  struct Case {
    Vec3 world;
    bool inside;
  };
  // World x, y = 10 * (view x, y - 0.5).
  const std::vector<Case> cases = {
      {{1.9f, 1.9f, 0}, true},    // (0.69, 0.69)
      {{-4.9f, -4.9f, 0}, true},  // (0.01, 0.01)
      {{2, 0, 0}, false},         // (0.7, 0.5)
      {{0, 2, 0}, false},         // (0.5, 0.7)
      {{0, -5, 0}, false},        // (0.5, 0)
      {{-6, 0, 0}, false},        // (-0.1, 0.5)
      {{4, 4, 0}, false},         // upper right
  };
  // Both coordinates must lie strictly between 0 and 0.7. The cases at exactly 0.7 and exactly 0
  // pin down that the limits themselves are outside.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
    EXPECT_EQ(cam->check(c.world), c.inside);
  }
  // The view follows the camera.
  o->transform().setPosition({10, 10, -10});
  // With the camera at 10 the point 11.9 maps to 0.69 again, while 1.9 now maps to -0.31.
  EXPECT_TRUE(cam->check({11.9f, 11.9f, 0}));
  EXPECT_FALSE(cam->check({1.9f, 1.9f, 0}));
  Screen::resetForTests();
}

// The camera centre must stay half a view away from each wall. Past the right wall that is 20 - 8
// = 12; at the lower left it is -20 + 8 = -12 and -10 + 4.5 = -5.5. On an axis where the bounds
// are no larger than the view, the centre is fixed midway, as in (-2 + 6) / 2 = 2.
TEST(CameraScript, KeepsTheWholeViewInsideTheArenaBounds) {
  struct Case {
    const char* name;
    Vec2 boundsMin, boundsMax;
    Vec3 player;
    Vec2 camera;
  };
  // A 16 x 9 view (size 4.5 on a 1600 x 900 screen): half 8 x 4.5.
  const Vec2 half{8, 4.5f};
  const std::vector<Case> cases = {
      {"unset bounds follow the aim", {0, 0}, {0, 0}, {30, -20, 0}, {30, -20}},
      {"inside", {-20, -10}, {20, 10}, {3, -2, 0}, {3, -2}},
      {"past the right wall", {-20, -10}, {20, 10}, {18, 0, 0}, {12, 0}},
      {"below the floor and past the left wall", {-20, -10}, {20, 10}, {-30, -9, 0}, {-12, -5.5f}},
      {"bounds as tall as the view hold it level", {-20, -4.5f}, {20, 4.5f}, {5, 4, 0}, {5, 0}},
      {"bounds narrower than the view centre it", {-2, -10}, {6, 10}, {-9, 1, 0}, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Screen::setSize(1600, 900);
    // Without enemies the aim is simply the player's position, so each case controls it directly.
    Fight f(w, c.player, {});
    f.cam->object().tag = "MainCamera";
    f.cam->object().addComponent<Camera>()->orthographicSize = 4.5f;
    // The bounds and the Camera are in place before the first step, because even the first frame
    // is checked against them.
    f.cam->viewBoundsMin = c.boundsMin;
    f.cam->viewBoundsMax = c.boundsMax;
    // Bounds of zero width stand for "no limits", so the per-frame check is skipped for them.
    const bool bounded = c.boundsMax.x > c.boundsMin.x;
    // Every frame of the glide, not only its end, shows nothing past the bounds.
    auto allowed = [](float v, float lo, float hi, float h) {
      // Mirrors the two rules with a tolerance of 0.001: a fixed centre when the range is no wider
      // than the view, otherwise a range shrunk by half a view at both ends.
      return hi - lo <= 2 * h ? std::fabs(v - (lo + hi) / 2) < 1e-3f : v >= lo + h - 1e-3f && v <= hi - h + 1e-3f;
    };
    // The first step runs whatever styleA holds before it; after that the loop follows the glide
    // until it ends.
    for (int i = 0; i < 1200 && (i == 0 || f.cam->styleA); ++i) {
      w.step();
      if (bounded) {
        ASSERT_TRUE(allowed(f.camPos().x, c.boundsMin.x, c.boundsMax.x, half.x)) << "frame " << i << " x " << f.camPos().x;
        ASSERT_TRUE(allowed(f.camPos().y, c.boundsMin.y, c.boundsMax.y, half.y)) << "frame " << i << " y " << f.camPos().y;
      }
    }
    EXPECT_FALSE(f.cam->styleA) << "the kept aim is reached, so the glide ends";
    EXPECT_NEAR(f.camPos().x, c.camera.x, 1e-3f);
    EXPECT_NEAR(f.camPos().y, c.camera.y, 1e-3f);
    EXPECT_FLOAT_EQ(f.camPos().z, -10);
    // Restored on each pass, so neither the next case nor a later test inherits this screen size.
    Screen::resetForTests();
  }
}

}  // namespace
}  // namespace tb::test
