/*
 * Follows a fighter's health from the first hit through death to the player's revive. Damage goes
 * in through changeHealth, which updates the overlay sprites and the health bar and starts the
 * death once the damage reaches the health. Death then runs over several frames: joints are
 * switched off in stages, the limbs are disabled and flung away, and an enemy's remains are later
 * removed. A player's limbs stay attached as children, so that revivePlayer can put the fighter
 * together again. The removal of remains and the bar use the scaled clock while the revive uses
 * real time, so several tests change the time scale to tell them apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Layers.h"
#include "game/fighter/AutoCheckOut.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/DeactiveHealth.h"
#include "game/fighter/PlayerMovement.h"
#include "game/match/GUIScreenSpace.h"
#include "tests/fighter/FighterFixture.h"

using namespace tb;
using fightertest::Fighters;

namespace {

// One hit on a fresh fighter: its health, the damage dealt and what must show afterwards. Both
// percentages are cut to whole numbers separately, so they need not add up to 100: 1 of 3 gives 33
// % damage and 66 % left.
struct OverlayCase {
  int health;
  int dame;
  int alpha;        // of both overlay sprites, 0..255
  int healthLeft;   // perHealthLeft()
};

class Overlay : public ::testing::TestWithParam<OverlayCase> {};

// The alpha is cut down twice, first to a whole percentage and then to a whole step of 255. For 2
// damage of 3 that is 66 %, then 168.3, so 168; using 66.7 % directly would give 170.
TEST_P(Overlay, AlphaGrowsWithTheWholePercentageOfDamage) {
  const OverlayCase& c = GetParam();
  Fighters f(false);
  HealthScript* h = Fighters::health(f.enemy);
  h->health = c.health;
  EXPECT_EQ(h->SPR_S_C[0]->color.a, 0.0f) << "no damage shows nothing";
  h->changeHealth(c.dame);
  for (auto& sprite : h->SPR_S_C) {
    // The colour is stored as a fraction, so rounding after the multiplication recovers the whole
    // step without float noise.
    EXPECT_EQ(std::lround(sprite->color.a * 255.0f), c.alpha);
    EXPECT_EQ(sprite->color.r, h->colorDame.r) << "the fighter's hit colour";
    EXPECT_EQ(sprite->orderInLayer, 3);
  }
  EXPECT_EQ(h->perHealthLeft(), c.healthLeft);
  // Damage equal to the health already kills; the fighter does not survive at zero.
  EXPECT_EQ(h->deathed, c.dame >= c.health);
}

INSTANTIATE_TEST_SUITE_P(Health, Overlay,
                         ::testing::Values(OverlayCase{10, 3, 76, 70},   // 30 % of 255 is 76.5
                                           OverlayCase{10, 5, 127, 50},
                                           OverlayCase{3, 1, 84, 66},    // 33 %, not 33.3 %
                                           OverlayCase{3, 2, 168, 33},
                                           OverlayCase{10, 10, 255, 0},  // exactly the health kills
                                           OverlayCase{10, 12, 255, 0},     // overkill stays at full, with nothing left
                                           OverlayCase{40, 41, 255, 0}));

TEST(Health, ResetClearsTheOverlayButNotTheHealthBar) {
  Fighters f(false);
  HealthScript* h = Fighters::health(f.enemy);
  SceneObject* bar = f.world.create("Bar");
  SceneObject* fill = f.world.create("Fill", bar);
  bar->addComponent<DeactiveHealth>()->delaytime = 1.0f;
  // Hidden at first, so the check after the hit shows that changeHealth turned it on.
  bar->setActive(false);
  h->healthbar = bar;
  h->changeHealth(4);
  EXPECT_TRUE(bar->activeSelf()) << "a hit shows the bar";
  // The fill's x scale is the share of health lost, here 4 of 10, not the share that is left.
  EXPECT_FLOAT_EQ(fill->transform().localScale().x, 0.4f);
  h->resetDame();
  EXPECT_EQ(h->dame, 0);
  EXPECT_EQ(h->SPR_S_C[1]->color.a, 0.0f);
  EXPECT_FLOAT_EQ(fill->transform().localScale().x, 0.4f) << "the bar shows the old damage until the next hit";
  f.world.setTimeScale(0.5f);
  // At half speed the bar's one scaled second lasts two real ones: 1.5 s real is 0.75 scaled, and
  // the further 0.6 makes 1.05.
  f.world.advanceRealTime(1.5);
  EXPECT_TRUE(bar->activeSelf()) << "the bar hides on the scaled clock";
  f.world.advanceRealTime(0.6);
  EXPECT_FALSE(bar->activeSelf());
  h->changeHealth(1);
  EXPECT_TRUE(bar->activeSelf()) << "shown again by the next hit";
  // 0.1 and not 0.5 shows that the reset damage was dropped and only the new hit counts.
  EXPECT_FLOAT_EQ(fill->transform().localScale().x, 0.1f);
}

// Looks the joints up among the fighter's children. For an enemy this has to happen before it
// dies, because its limbs are then detached and would no longer be found.
std::vector<FixedJoint*> fixedJoints(SceneObject* fighter) { return fighter->getComponentsInChildren<FixedJoint>(); }
std::vector<HingeJoint*> hingeJoints(SceneObject* fighter) { return fighter->getComponentsInChildren<HingeJoint>(); }
// An empty list gives false here and in noneEnabled, so a lookup that finds no joints fails the
// test instead of passing it.
bool allEnabled(const auto& joints) {
  for (auto* j : joints)
    if (!j->enabled()) return false;
  return !joints.empty();
}
bool noneEnabled(const auto& joints) {
  for (auto* j : joints)
    if (j->enabled()) return false;
  return !joints.empty();
}

TEST(Death, EnemyFallsApartOverFramesAndIsClearedOnTheScaledClock) {
  Fighters f(false);
  HealthScript* h = Fighters::health(f.enemy);
  auto fixed = fixedJoints(f.enemy);
  auto hinges = hingeJoints(f.enemy);
  ASSERT_EQ(hinges.size(), 2u) << "the lower legs' hinges";
  // Joints and limbs are collected while everything is still attached; these pointers are used
  // after the limbs have left the fighter.
  std::vector<SwapColorOnHit*> limbs = f.enemy->getComponentsInChildren<SwapColorOnHit>();
  SceneObject* center = f.enemy->findChild("CenterPoint");
  SwapColorOnHit* head = Fighters::limb(f.enemy, "HeadPlayer");
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  Ref<SceneObject> root = f.enemy;

  // Taken on the scaled clock before the fatal hit, because the four seconds until removal count
  // from here.
  const double deathTime = Time::time;
  h->changeHealth(h->health);
  EXPECT_TRUE(h->deathed);
  EXPECT_FALSE(Fighters::movement(f.enemy)->enabled()) << "locomotion off at once";
  EXPECT_EQ(center->parent(), &head->object()) << "the camera point rides on the head";
  EXPECT_EQ(center->transform().localPosition(), Vec3(0, 0, 0));

  f.world.step(2);
  EXPECT_TRUE(allEnabled(fixed));
  f.world.step(1);
  EXPECT_TRUE(noneEnabled(fixed)) << "fixed joints go in the third frame";
  EXPECT_TRUE(allEnabled(hinges));
  f.world.step(1);
  EXPECT_TRUE(noneEnabled(hinges)) << "hinges one frame later";
  EXPECT_TRUE(head->enabled());
  f.world.step(1);
  for (SwapColorOnHit* limb : limbs) {
    EXPECT_FALSE(limb->enabled()) << limb->object().name;
    EXPECT_TRUE(limb->death);
    EXPECT_TRUE(limb->blockdame && limb->blockdame_death);
    EXPECT_EQ(limb->object().parent(), nullptr) << "an enemy's limbs become free objects";
  }
  // The push made when the limbs were freed becomes a velocity in the next physics step, so one
  // more frame is needed before measuring.
  f.world.step(1);
  // Points from the root out to the head; the speed along this line has to be positive for the
  // head to be flying away from the body.
  Vec2 fromRoot = head->transform().position().xy() - root->transform().position().xy();
  EXPECT_GT(Vec2::dot(head->rg2d->velocity(), fromRoot.normalized()), 0.5f) << "limbs are flung off the body";

  // The root goes 4 s after death, the limbs 4 s after they were freed five frames later:
  // scaled seconds, so twice as long in real time at half speed.
  Ref<SceneObject> headObject = &head->object();
  f.world.setTimeScale(0.5f);
  // Six frames of 0.02 s have passed, so 3.88 of the 4 scaled seconds remain, which are 7.76 real
  // ones at half speed. The loop gives up after 10 s, so a root that is never removed fails the
  // check below instead of hanging the test.
  const double start = Time::realtime, scaledStart = Time::time;
  while (root && Time::realtime - start < 10) f.world.step(1);
  EXPECT_NEAR(Time::realtime - start, 2 * (4.0 - (scaledStart - deathTime)), 0.05);
  EXPECT_TRUE(headObject) << "the freed limbs linger a little longer";
  // The limbs were freed about 0.1 scaled seconds after the death, so they go about 0.2 real
  // seconds after the root.
  f.world.advanceRealTime(0.25);
  EXPECT_FALSE(headObject);
}

TEST(Death, EndlessEnemiesAreClearedSooner) {
  Fighters f(false);
  HealthScript* h = Fighters::health(f.enemy);
  // Has to be set before death(), which starts the countdown.
  h->endlessMode = true;
  Ref<SceneObject> root = f.enemy;
  Ref<SceneObject> head = &Fighters::limb(f.enemy, "HeadPlayer")->object();
  h->death();
  f.world.advanceRealTime(1.95);
  EXPECT_TRUE(root);
  f.world.advanceRealTime(0.1);
  EXPECT_FALSE(root) << "2 s in endless mode";
  EXPECT_TRUE(head);
  // Now 3.15 s after the death: the limbs were freed at about 0.1 s and last 3 s more.
  f.world.advanceRealTime(1.1);
  EXPECT_FALSE(head) << "its limbs 3 s after they were freed";
}

TEST(Death, PlayerDeathLosesTheMatchUnlessItIsWon) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "after the win" : "before any win");
    Fighters f(false);
    SceneObject* hud = f.world.create("HUD");
    auto* screen = hud->addComponent<GUIScreenSpace>();
    screen->btnPause = f.world.create("Pause", hud);
    // A static flag shared by all tests, so each pass sets it explicitly before the death reads
    // it.
    BadLogic::win = won;
    HealthScript* h = Fighters::health(f.player);
    h->death();
    h->death();  // a second death does nothing
    EXPECT_EQ(BadLogic::lose, !won);
    EXPECT_EQ(screen->btnPause->activeSelf(), won) << "the lose sequence hides the pause button";
    // Well past the 4 s after which a dead enemy's root is removed.
    f.world.advanceRealTime(10);
    EXPECT_TRUE(f.player) << "the player's fighter stays";
    for (SwapColorOnHit* limb : f.player->getComponentsInChildren<SwapColorOnHit>(true)) {
      EXPECT_EQ(limb->object().parent(), f.player) << "the player's limbs stay its children";
      EXPECT_FALSE(limb->enabled());
    }
  }
}

TEST(Death, ThePlayersRemainsComeToRestOutsideTheArenaAndAReviveFreesThem) {
  Fighters f(false);
  HealthScript* h = Fighters::health(f.player);
  MovementScript* move = Fighters::movement(f.player);
  h->death();
  // Gives the death time to switch the joints off, so that the bodies can be placed one by one
  // without pulling on each other.
  f.world.advanceRealTime(0.5);
  std::vector<RigidBody*> bodies = f.player->getComponentsInChildren<RigidBody>();
  ASSERT_GE(bodies.size(), 2u);
  // The arena is centred on the origin, so its borders lie at plus and minus these values.
  const Vec2 edge = h->arenaHalfSize;
  // One body is put 30 units outside the corner and falling, the other 2 units inside the lower
  // border and at rest, so only the first may be stopped.
  bodies[0]->setPosition({edge.x + 30, -edge.y - 30});
  bodies[0]->setVelocity({0, -50});
  bodies[1]->setPosition({0, -edge.y + 2});
  bodies[1]->setVelocity({0, 0});
  f.world.step(2);
  const Vec2 restAt = bodies[0]->position();
  EXPECT_EQ(bodies[0]->velocity(), Vec2(0, 0)) << "stopped at once outside";
  EXPECT_EQ(bodies[0]->gravityScale(), 0.0f);
  EXPECT_NE(bodies[1]->gravityScale(), 0.0f) << "a part inside the arena keeps its gravity";
  f.world.advanceRealTime(120);
  EXPECT_LT(Vec2::distance(bodies[0]->position(), restAt), 0.01f) << "and stays there";
  for (RigidBody* body : bodies) {
    SCOPED_TRACE(body->object().name);
    // Whatever left the arena rests just beyond it, within a frame's travel, not kilometres away.
    EXPECT_LT(std::fabs(body->position().x), edge.x + 40);
    // The margin of 40 covers the 30 units at which the first body was placed plus the distance it
    // falls before it is caught: at speed 50 that is 1 unit a frame.
    EXPECT_LT(std::fabs(body->position().y), edge.y + 40);
    if (std::fabs(body->position().x) > edge.x || std::fabs(body->position().y) > edge.y) {
      EXPECT_EQ(body->velocity(), Vec2(0, 0));
    }
  }
  f.player->getComponent<PlayerMovement>()->revivePlayer();
  // Longer than the 6.75 s that a revive takes, so the fighter has been released by now.
  f.world.advanceRealTime(7.5);
  EXPECT_FALSE(h->deathed);
  // Parts that came to rest outside had their gravity scale set to zero, so the revive has to give
  // it back or they would float.
  for (RigidBody* body : bodies) EXPECT_NE(body->gravityScale(), 0.0f) << body->object().name;
  EXPECT_FLOAT_EQ(move->rigi2d->gravityScale(), 2 * move->gravity);
}

TEST(Revive, HeldAtTheOriginThenReleasedFreshAfterRealTime) {
  Fighters f(false);
  SceneObject* hud = f.world.create("HUD");
  auto* screen = hud->addComponent<GUIScreenSpace>();
  screen->GUIPlay = f.world.create("Play", hud);
  screen->GUIPlay->setActive(false);
  auto* physics = f.world.runtime().system<PhysicsSystem>();
  const int layer = Layers::index("Player1");
  physics->ignoreLayerCollision(layer, layer, false);  // so the revive's own switch shows
  HealthScript* h = Fighters::health(f.player);
  MovementScript* move = Fighters::movement(f.player);
  SwapColorOnHit* head = Fighters::limb(f.player, "HeadPlayer");
  SceneObject* followPoint = f.player->findChild("FollowPoint");
  ASSERT_NE(followPoint, nullptr);
  // Rest positions and inertia are noted before the death, as the values to which the revive has
  // to return the fighter.
  Vec3 headRest = head->transform().localPosition();
  Vec3 followRest = followPoint->transform().localPosition();
  float headInertia = head->rg2d->inertia();

  // More damage than the fighter has health, so the checks for zero damage after the revive start
  // from an overfull count.
  h->changeHealth(h->health + 3);
  f.world.advanceRealTime(1.0);
  ASSERT_TRUE(noneEnabled(fixedJoints(f.player)));
  EXPECT_EQ(followPoint->parent(), &head->object());

  f.world.setTimeScale(0.05f);  // slow motion must not stretch the revive
  f.player->getComponent<PlayerMovement>()->revivePlayer();
  // Together with the next 0.1 s this brackets the half-second wait: nothing at 0.45 s, begun by
  // 0.55 s. On the scaled clock the wait would take 10 real seconds.
  f.world.advanceRealTime(0.45);
  EXPECT_FALSE(h->inRevive) << "the revive waits half a real second";
  f.world.advanceRealTime(0.1);
  ASSERT_TRUE(h->inRevive);
  EXPECT_EQ(h->dame, 0);
  EXPECT_EQ(h->SPR_S_C[0]->color.a, 0.0f);
  EXPECT_FALSE(physics->layersCollide(layer, layer)) << "limbs pass through each other";
  EXPECT_TRUE(allEnabled(fixedJoints(f.player)));
  EXPECT_TRUE(allEnabled(hingeJoints(f.player)));
  // A temporary value while the fighter is held; the limb's own inertia has to be back after the
  // release.
  EXPECT_FLOAT_EQ(head->rg2d->inertia(), 1.0f);
  EXPECT_EQ(followPoint->parent(), f.player);
  EXPECT_EQ(followPoint->transform().localPosition(), followRest);
  // Checked once a second, so a drift or an early release is caught while it happens and not just
  // at the end.
  for (int second = 0; second < 6; ++second) {
    f.world.advanceRealTime(1.0);
    EXPECT_NEAR(f.player->transform().position().xy().length(), 0.0f, 0.05f) << "held at the origin";
    // The fighter still counts as dead while it is held, although the damage has already been
    // cleared.
    EXPECT_TRUE(h->deathed);
    EXPECT_FALSE(move->enabled());
  }
  ASSERT_TRUE(h->inRevive) << "6.55 s in";
  f.world.advanceRealTime(0.3);  // each of the three waits ends on the first frame after it
  EXPECT_FALSE(h->inRevive) << "released 6.75 s after the revive began";
  EXPECT_FALSE(h->deathed);
  EXPECT_TRUE(physics->layersCollide(layer, layer)) << "the layer collides with itself again";
  EXPECT_TRUE(move->enabled());
  EXPECT_TRUE(screen->GUIPlay->activeSelf()) << "the play panel is shown again";
  // A flag left over from before the death would keep the revived fighter's steering locked or its
  // pushes delayed.
  EXPECT_FALSE(move->isAdded || move->delayAddForce || move->addForceFixAI);
  EXPECT_FALSE(move->isUp);
  EXPECT_FLOAT_EQ(move->rigi2d->gravityScale(), 2 * move->gravity) << "gravity of a fighter below the line";
  EXPECT_LT(move->rigi2d->velocity().length(), 0.5f);
  EXPECT_FLOAT_EQ(head->rg2d->inertia(), headInertia);
  EXPECT_LT(Vec3::distance(head->transform().localPosition(), headRest), 0.2f) << "the ragdoll is whole again";
  for (SwapColorOnHit* limb : f.player->getComponentsInChildren<SwapColorOnHit>()) {
    EXPECT_TRUE(limb->enabled());
    EXPECT_FALSE(limb->blockdame || limb->death || limb->shield) << limb->object().name;
  }
  // Had the old count survived, this hit would have added to a total above the health.
  h->changeHealth(1);
  EXPECT_EQ(h->dame, 1) << "counts damage from zero again";
}

}  // namespace
