/*
 * Checks how a fighter's limbs are set up when it is instantiated, and how those limbs then behave
 * when they meet an attack zone, when the player steers and when the fighter dies. One
 * parameterised suite compares the player's limbs with literal values, while a second test walks
 * the game's own limbRules table over four fighter kinds. The attack tests either call a fist's
 * trigger hooks directly or let two fighters overlap so that the physics calls them. Worlds are
 * stepped after instantiation and again before results such as velocities are read, since start-up
 * and pushes take effect through the step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/fighter/FixLegContact.h"
#include "game/fighter/Limb.h"
#include "game/fighter/MovementScript.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fighter/SwapColorOnHit.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// One row of expected values for one limb. The nullable names also act as switches: null means the
// test expects no hinge or no extra collider, or leaves the limb's own box unchecked. The limits
// only matter when hingeTo is set.
struct LimbCase {
  const char* limb;
  const char* tag;
  float frequency;         // of the limb's fixed joint
  const char* hingeTo;     // the upper leg a lower-leg hinge joins, or null
  Vec2 limits;             // of that hinge
  const char* extraIgnores;  // sibling whose box the attached extra collider must not touch, or null
  const char* boxIgnores;    // sibling whose box the limb's own box must not touch, or null
};

class PlayerLimbs : public ::testing::TestWithParam<LimbCase> {};

// Runs once for each row of the table below. Each run builds its own world, so an adjustment to
// one limb cannot hide a missing one on another. The ASSERT lines guard pointers that are
// dereferenced right after them.
TEST_P(PlayerLimbs, NamedLimbsAreAdjustedAtCreation) {
  const LimbCase& c = GetParam();
  test::TestWorld world;
  SceneObject* fighter = world.instantiate("fighters/Player", {0, -10, 0});
  ASSERT_NE(fighter, nullptr);
  world.step(1);
  SceneObject* limb = fighter->findChild(c.limb);
  ASSERT_NE(limb, nullptr) << c.limb;
  auto* swap = limb->getComponent<SwapColorOnHit>();
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(limb->tag, c.tag);
  EXPECT_EQ(Layers::name(limb->layer()), "Player1");
  EXPECT_TRUE(swap->callStart);
  auto* joint = limb->getComponent<FixedJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_FLOAT_EQ(joint->frequency(), c.frequency);
  EXPECT_FLOAT_EQ(joint->dampingRatio(), 1.0f);
  EXPECT_FLOAT_EQ(limb->getComponent<RigidBody>()->inertia(), 0.31f);

  auto* hinge = limb->getComponent<HingeJoint>();
  // Both directions are tested: a row with hingeTo must have the hinge with these settings, and
  // any other limb must have none. The force ratios sit in this branch because they are expected
  // of the hinged limbs.
  if (c.hingeTo) {
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody(), fighter->findChild(c.hingeTo)->getComponent<RigidBody>());
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_FLOAT_EQ(hinge->lowerAngle(), c.limits.x);
    EXPECT_FLOAT_EQ(hinge->upperAngle(), c.limits.y);
    EXPECT_FALSE(hinge->enableCollision());
    EXPECT_EQ(hinge->anchor(), Vec2(0, 0.9678017f));
    EXPECT_FLOAT_EQ(swap->ratioAddForceHit, 0.2f);
    EXPECT_FLOAT_EQ(swap->ratioAddForceDame, 4.0f);
  } else {
    EXPECT_EQ(hinge, nullptr);
  }

  auto* physics = world.runtime().system<PhysicsSystem>();
  // The extra collider is a separate object parented to the limb, so it needs its own layer and
  // its own ignored pair; the limb's box is covered separately further down.
  if (c.extraIgnores) {
    ASSERT_NE(swap->boxBoxCollider, nullptr);
    EXPECT_EQ(swap->boxBoxCollider->parent(), limb);
    EXPECT_EQ(Layers::name(swap->boxBoxCollider->layer()), "Player1");
    EXPECT_EQ(swap->nameboxBoxColl, c.extraIgnores);
    auto* extra = swap->boxBoxCollider->getComponent<BoxCollider>();
    auto* other = fighter->findChild(c.extraIgnores)->getComponent<BoxCollider>();
    EXPECT_TRUE(physics->isIgnoringCollision(*extra, *other));
  } else {
    EXPECT_EQ(swap->boxBoxCollider, nullptr);
  }
  // Only the two limbs that the lower legs hinge to fill this in. Their own box must ignore two
  // boxes: the hinged partner named in the row and the shared 1Quad_Nect (1)_2_bot.
  if (c.boxIgnores) {
    auto* own = limb->getComponent<BoxCollider>();
    EXPECT_TRUE(physics->isIgnoringCollision(*own, *fighter->findChild(c.boxIgnores)->getComponent<BoxCollider>()));
    EXPECT_TRUE(physics->isIgnoringCollision(
        *own, *fighter->findChild("1Quad_Nect (1)_2_bot")->getComponent<BoxCollider>()));
  }
}

// Spaces and brackets in the limb names, including the trailing space of "1Quad_Nect ", are part
// of the lookup key and must match exactly. The two hinge ranges mirror each other: -10 to 43 on
// the left, -43 to 10 on the right.
INSTANTIATE_TEST_SUITE_P(
    Fighter, PlayerLimbs,
    ::testing::Values(
        LimbCase{"HeadPlayer", "HEAD", 10, nullptr, {}, nullptr, nullptr},
        LimbCase{"1Quad_Nect ", "BODY", 18, nullptr, {}, nullptr, nullptr},
        LimbCase{"2Quad_NECT (2)_1_top", "BODY", 9, nullptr, {}, "1Quad_Nect (1)_2_bot", nullptr},
        LimbCase{"1Quad_Nect (1)_2_bot", "BODY", 9, nullptr, {}, nullptr, nullptr},
        LimbCase{"2Quad_Hand_Left", "ARM", 4, nullptr, {}, "2Quad_Hand_Left (1)", nullptr},
        LimbCase{"2Quad_Hand_Left (1)", "PlayerAttack", 9, nullptr, {}, nullptr, nullptr},
        LimbCase{"2Quad_Hand_Right", "ARM", 4, nullptr, {}, "2Quad_Hand_Right(1)", nullptr},
        LimbCase{"2Quad_Hand_Right(1)", "PlayerAttack", 9, nullptr, {}, nullptr, nullptr},
        LimbCase{"3Quad_Leg_Left", "LEG", 8, nullptr, {}, "3Quad_Leg_Left (1)", "3Quad_Leg_Left (1)"},
        LimbCase{"3Quad_Leg_Left (1)", "PlayerAttack", 6, "3Quad_Leg_Left", {-10, 43}, nullptr, nullptr},
        LimbCase{"3Quad_Leg_Right", "LEG", 8, nullptr, {}, "3Quad_Leg_Right (1)", "3Quad_Leg_Right (1)"},
        LimbCase{"3Quad_Leg_Right (1)", "PlayerAttack", 6, "3Quad_Leg_Right", {-43, 10}, nullptr, nullptr}),
    [](const auto& testInfo) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
      // must be unique. "2Quad_Hand_Left (1)" becomes "2Quad_Hand_Left__1_", which stays distinct
      // from "2Quad_Hand_Left".
      std::string n = testInfo.param.limb;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Every fighter kind is the same skeleton: each limb a rule names is there and gets its rule.
TEST(LimbSetup, EveryFighterKindHasTheLimbsTheRulesName) {
  for (const char* kind : {"fighters/Player", "fighters/Enemy", "fighters/EnemyHeavy", "fighters/EnemyQuick"}) {
    SCOPED_TRACE(kind);
    test::TestWorld world;
    SceneObject* fighter = world.instantiate(kind, {0, -10, 0});
    ASSERT_NE(fighter, nullptr);
    world.step(1);
    for (const LimbRule& rule : limbRules) {
      SCOPED_TRACE(rule.limb);
      SceneObject* limb = fighter->findChild(rule.limb);
      ASSERT_NE(limb, nullptr);
      EXPECT_FLOAT_EQ(limb->getComponent<FixedJoint>()->frequency(), rule.jointFrequency);
      auto* swap = limb->getComponent<SwapColorOnHit>();
      // Comparing two null checks makes this hold both ways: a limb has an extra collider exactly
      // when its rule asks for one. The hinge check below works the same way.
      EXPECT_EQ(swap->boxBoxCollider != nullptr, rule.extraCollider != nullptr);
      // Unused slots in a rule are null and are skipped; each name that is given must resolve to a
      // child of this kind of fighter.
      for (const char* other : {rule.extraIgnores, rule.ignores[0], rule.ignores[1], rule.hingeTo})
        if (other) {
          EXPECT_NE(fighter->findChild(other), nullptr) << other;
        }
      EXPECT_EQ(limb->getComponent<HingeJoint>() != nullptr, rule.hingeTo != nullptr);
    }
  }
}

// Compares the same limbs on both sides. The tag that hurts a limb is the one the other side's
// forearms carry: the player's arm reacts to EnemyAttack, which is the enemy fist's tag.
TEST(LimbSetup, SidesDecideTagsAndRoles) {
  test::TestWorld world;
  SceneObject* player = world.instantiate("fighters/Player", {-10, -10, 0});
  SceneObject* enemy = world.instantiate("fighters/Enemy", {10, -10, 0});
  world.step(1);
  auto* playerFist = player->findChild("2Quad_Hand_Left (1)")->getComponent<SwapColorOnHit>();
  auto* enemyFist = enemy->findChild("2Quad_Hand_Left (1)")->getComponent<SwapColorOnHit>();
  auto* playerArm = player->findChild("2Quad_Hand_Left")->getComponent<SwapColorOnHit>();
  auto* enemyHead = enemy->findChild("HeadPlayer")->getComponent<SwapColorOnHit>();
  EXPECT_FALSE(playerFist->isHit);
  EXPECT_EQ(playerFist->nameTag, "HAND") << "the pop-up name of a forearm";
  EXPECT_NE(playerFist->trans_pointAT, nullptr);
  EXPECT_EQ(enemyFist->object().tag, "EnemyAttack");
  EXPECT_EQ(playerFist->tagTriggerCheckAttack, "SLOWTRIGGER");
  EXPECT_EQ(enemyFist->tagTriggerCheckAttack, "SLOW_PLAYER");
  EXPECT_TRUE(playerArm->isHit);
  EXPECT_TRUE(playerArm->isHand) << "ARM picks the sign of the partner push";
  EXPECT_EQ(playerArm->nameTag, "LEG") << "a limb with a partner is named LEG once created";
  EXPECT_EQ(playerArm->tagHit, "EnemyAttack");
  EXPECT_EQ(enemyHead->tagHit, "PlayerAttack");
  EXPECT_TRUE(enemyHead->isHead);
  EXPECT_EQ(enemyHead->orderLayerNormal, 1);
  EXPECT_NE(player->findChild("3Quad_Leg_Left")->getComponent<FixLegContact>(), nullptr);
  EXPECT_FLOAT_EQ(playerFist->ratioPowerAttack, 0.26f);
  // Compared with the fighter's own movement power rather than a number, so retuning that power
  // does not break the test.
  EXPECT_FLOAT_EQ(playerFist->power, player->getComponent<MovementScript>()->power);
}

// The enemy's attack zone is what provokes the player's automatic attacks.
struct AttackFixture {
  test::TestWorld world{50.0};
  SceneObject* player;
  SceneObject* enemy;
  SwapColorOnHit* fist;
  Collider* zone;

  // The fighters start 40 apart without gravity, so no real contact or fall adds to the fist's
  // speed; swings come from the hooks the tests call.
  AttackFixture() {
    world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
    player = world.instantiate("fighters/Player", {-20, -10, 0});
    enemy = world.instantiate("fighters/Enemy", {20, -10, 0});
    world.step(1);
    fist = player->findChild("2Quad_Hand_Right(1)")->getComponent<SwapColorOnHit>();
    zone = enemy->findChild("1Quad_Nect ")->findChild("AttackZone")->getComponent<Collider>();
  }
  // Clears the fist's velocity first, so the speed returned comes from this call and step, not
  // from an earlier swing.
  float fistSpeedAfterStep() {
    fist->rg2d->setVelocity({0, 0});
    fist->onTriggerEnter(*zone);
    world.step(1);
    return fist->rg2d->velocity().length();
  }
};

TEST(AutomaticAttack, SwingsOnceThenCoolsDownForOneRealSecond) {
  AttackFixture f;
  EXPECT_GT(f.fistSpeedAfterStep(), 1.0f) << "a sure swing toward the zone";
  EXPECT_TRUE(f.fist->attacked);
  // Each attempt starts one cool-down routine, so the count shows whether a swing was tried.
  size_t routines = f.world.runtime().routineCount();
  // The stay hook is tried while attacked is still set. An unchanged routine count shows that no
  // new attempt began, which the flag alone could not tell.
  f.fist->onTriggerStay(*f.zone);
  EXPECT_EQ(f.world.runtime().routineCount(), routines) << "no second swing while cooling down";
  // With scaled time stopped, a cool-down that waited on game time would never end here. Time is
  // restored before the next swing because that one is measured through a world step.
  f.world.setTimeScale(0);
  f.world.advanceRealTime(1.0);
  EXPECT_FALSE(f.fist->attacked) << "the cool-down is real time";
  f.world.setTimeScale(1);
  EXPECT_GT(f.fistSpeedAfterStep(), 1.0f);
}

// The cool-down belongs to the attempt, not to the swing: the fist stays slow, yet attacked is set
// and clears after a real second.
TEST(AutomaticAttack, FailedChanceRollStillCoolsDown) {
  AttackFixture f;
  f.fist->ratioAttack = 0;  // a roll of 1..100 is never below 0
  EXPECT_LT(f.fistSpeedAfterStep(), 0.5f);
  EXPECT_TRUE(f.fist->attacked);
  f.world.advanceRealTime(1.0);
  EXPECT_FALSE(f.fist->attacked);
}

// A failed roll also sets attacked, so finding it false shows that no attempt was made at all. The
// blocked case can reuse the same fist because the first call left no cool-down behind.
TEST(AutomaticAttack, IgnoresOwnSideZonesAndBlockedLimbs) {
  AttackFixture f;
  Collider* ownZone = f.player->findChild("1Quad_Nect ")->findChild("AttackZone")->getComponent<Collider>();
  f.fist->onTriggerEnter(*ownZone);
  EXPECT_FALSE(f.fist->attacked);
  f.fist->blockdame = true;
  f.fist->onTriggerEnter(*f.zone);
  EXPECT_FALSE(f.fist->attacked);
}

// Through the physics, not by calling the hook: limbs that have nothing to do in a zone stop
// hearing it, so this checks that the ones that swing still do, on both sides.
TEST(AutomaticAttack, ZonesTouchedInTheWorldProvokeSwings) {
  test::TestWorld world{50.0};
  world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
  SceneObject* player = world.instantiate("fighters/Player", {0, -10, 0});
  // Only 2.5 apart, so that limbs and zones overlap within the few steps below.
  SceneObject* enemy = world.instantiate("fighters/Enemy", {2.5f, -10, 0});
  world.step(3);
  auto swung = [](SceneObject* fighter) {
    int n = 0;
    // Each flag adds 0 or 1, giving the number of limbs that made an attempt.
    for (SwapColorOnHit* limb : fighter->getComponentsInChildren<SwapColorOnHit>()) n += limb->attacked;
    return n;
  };
  EXPECT_GT(swung(player), 0);
  EXPECT_GT(swung(enemy), 0);
}

TEST(PlayerMovement, PassesAxesEvenWhileSteeringIsLocked) {
  test::TestWorld world;
  SceneObject* player = world.instantiate("fighters/Player", {0, -10, 0});
  world.step(1);
  auto* move = player->getComponent<MovementScript>();
  // Sets the steering lock; the axes must still reach h and v on the next step.
  move->isAdded = true;
  Input::setAxis("Horizontal", 0.7f);
  Input::setAxis("Vertical", -0.25f);
  world.step(1);
  EXPECT_FLOAT_EQ(move->h, 0.7f);
  EXPECT_FLOAT_EQ(move->v, -0.25f);
  EXPECT_EQ(PlayerMovement::Instance, player->getComponent<PlayerMovement>());
  SceneObject* second = world.instantiate("fighters/Player", {10, -10, 0});
  // The second player takes over Instance when it starts, which this step brings about.
  world.step(1);
  EXPECT_EQ(PlayerMovement::Instance, second->getComponent<PlayerMovement>()) << "the last one started";
}

}  // namespace

namespace {

// At death the torso is flung with its sideways offset mirrored, other limbs straight
// out from the fighter's root, and leg-marked limbs not at all.
TEST(LimbDeath, PushOffDependsOnTheLimbsRole) {
  test::TestWorld world{50.0};
  world.runtime().system<PhysicsSystem>()->setGravity({0, 0});
  SceneObject* enemy = world.instantiate("fighters/Enemy", {0, -10, 0});
  enemy->transform().setRotation(90);  // turns every offset up the fighter into one to the left
  world.step(1);
  struct Case {
    const char* limb;
    float xSign;  // of the pushed limb's velocity; 0 for no push
  };
  // The same enemy serves all four cases. Turned by 90 degrees, the head lies to the left of the
  // root and flies left, while the torso's mirrored offset sends it right.
  for (const Case& c : {Case{"1Quad_Nect ", 1}, Case{"HeadPlayer", -1}, Case{"3Quad_Leg_Left", 0},
                        Case{"2Quad_Hand_Right", 0}}) {
    SCOPED_TRACE(c.limb);
    auto* limb = enemy->findChild(c.limb)->getComponent<SwapColorOnHit>();
    // Joints would pass the push along to other limbs or pull the limb back, so they are switched
    // off. Velocities are cleared because earlier cases have already flung limbs of this fighter.
    for (auto* j : enemy->getComponentsInChildren<FixedJoint>()) j->setEnabled(false);
    for (auto* j : enemy->getComponentsInChildren<HingeJoint>()) j->setEnabled(false);
    for (auto* b : enemy->getComponentsInChildren<RigidBody>()) b->setVelocity({0, 0});
    limb->add_froceOnDeath();
    EXPECT_TRUE(limb->death);
    world.step(1);
    const float vx = limb->rg2d->velocity().x;
    // Unpushed limbs must be still on both axes. For the others, multiplying by the sign lets one
    // bound serve both directions: a head at -3 gives -3 * -1 = 3, which passes.
    if (c.xSign == 0)
      EXPECT_NEAR(limb->rg2d->velocity().length(), 0.0f, 1e-3);
    else
      EXPECT_GT(vx * c.xSign, 0.5f) << vx;
  }
}

}  // namespace
