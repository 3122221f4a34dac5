/*
 * Covers a stick weapon's life after creation: how it hangs in the hand, how its blows cost
 * health, how it clashes, and how it leaves the hand by a drop or a broken joint. Arena supplies
 * the fighters and puts weapons into their hands, and the tests then call the collision and
 * trigger handlers directly or push the weapon's body. Damage is judged by the struck limb, while
 * the weapon keeps the short window in which it cannot hurt again. That window, the clash lock and
 * the hand's release all run on real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fighter/HealthScript.h"
#include "game/weapons/AutoStickAttack.h"
#include "game/weapons/TypeAttack.h"
#include "tests/weapons/WeaponFixture.h"

using namespace tb;
using fightertest::Fighters;
using weapontest::Arena;

namespace {

// One grip: the weapon kind, the hand that takes it, and the local angle in degrees and scale
// expected there. A negative scale mirrors the weapon on that axis; z is not compared.
struct HoldCase {
  const char* kind;
  bool left;
  float rotation;
  Vec3 scale;
};

class HoldOrientation : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HoldOrientation, EachKindHangsInTheHandAsItsGripWants) {
  const HoldCase& c = GetParam();
  Arena a;
  StickWeaponScript* w = a.held(c.kind, a.player, c.left);
  ASSERT_TRUE(w->used);
  // The held weapon has already been through one physics step, so its angle may be slightly off
  // the value set at the pick-up.
  EXPECT_NEAR(w->transform().localRotation(), c.rotation, 0.5f);
  EXPECT_EQ(w->transform().localScale().x, c.scale.x);
  EXPECT_EQ(w->transform().localScale().y, c.scale.y);
}

// Hands can differ in angle or in mirroring: the dagger turns by 180 degrees between left and
// right, while the baton keeps its angle and flips only its y scale.
INSTANTIATE_TEST_SUITE_P(Weapons, HoldOrientation,
                         ::testing::Values(HoldCase{"Dagger", true, 0, {1, 1, 1}},
                                           HoldCase{"Dagger", false, 180, {1, 1, 1}},
                                           HoldCase{"Baton", true, 180, {-1, -1, 1}},
                                           HoldCase{"Baton", false, 180, {-1, 1, 1}},
                                           HoldCase{"Sword", true, -90, {1, 1, 1}},
                                           HoldCase{"Pistol", false, -90, {1, 1, 1}}));

TEST(StickWeapon, CreationSetsTheJointColoursAndLayersOfEveryTemplate) {
  Arena a;
  for (const char* kind : {"Stick", "Sword", "Dagger", "Baton", "Axe", "Nunchaku", "Pistol", "MachinePistol"}) {
    SCOPED_TRACE(kind);
    StickWeaponScript* w = a.weapon(kind);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->object().tag, "Weapon_Stick");
    EXPECT_FALSE(w->used);
    ASSERT_TRUE(w->fixedJoint2D);
    EXPECT_FALSE(w->fixedJoint2D->enabled());
    EXPECT_FLOAT_EQ(w->fixedJoint2D->frequency(), 16.0f);
    EXPECT_FLOAT_EQ(w->fixedJoint2D->breakForce(), 3000.0f);
    EXPECT_FLOAT_EQ(w->power, 2000.0f);
    ASSERT_NE(w->rg2d, nullptr);
    EXPECT_NEAR(w->rg2d->inertia(), 0.1f, 1e-5f);
    EXPECT_TRUE(w->rg2d->continuous());
    ASSERT_FALSE(w->sprs.empty());
    for (SpriteRenderer* s : w->sprs) {
      // The tag alone decides a sprite's colour and order, so a template whose part lacks it gets
      // the normal look.
      bool block = s->object().compareTag("BLOCKCOLOR");
      EXPECT_EQ(s->color, block ? w->colorBlock : w->colorNormal);
      EXPECT_EQ(s->orderInLayer, block ? -1 : -2);
    }
    // If both colours were equal, the colour check in the loop above could not tell the two kinds
    // of sprite apart.
    EXPECT_NE(w->colorNormal, w->colorBlock);
    EXPECT_TRUE(w->object().getComponent<TypeAttack>() != nullptr);
  }
}

TEST(StickWeapon, TheAxeBladeIsASpikeOfItsHoldersSideOnlyWhileHeld) {
  Arena a;
  StickWeaponScript* axe = a.weapon("Axe");
  ASSERT_TRUE(axe->transAxe);
  // The same blade object is watched all through the test. Only its tag and layer change with the
  // holder.
  SceneObject* blade = axe->transAxe.get();
  EXPECT_EQ(blade->tag, "Untagged");
  Arena::touch(Arena::hand(a.player, false), axe);
  EXPECT_EQ(blade->tag, "SPIKES");
  EXPECT_EQ(Layers::name(blade->layer()), "SAWofPLAYER");
  EXPECT_FALSE(a.collide("SAWofPLAYER", "Player1")) << "the blade spares its holder";
  EXPECT_TRUE(a.collide("SAWofPLAYER", "Enemy1"));
  axe->resetStick();
  EXPECT_EQ(blade->tag, "Untagged");
  EXPECT_EQ(Layers::name(blade->layer()), "Axe");

  a.world.advanceRealTime(2.1);
  Arena::touch(Arena::hand(a.enemy, false), axe);
  EXPECT_EQ(Layers::name(blade->layer()), "AXEofE");
  EXPECT_EQ(Layers::name(axe->object().layer()), "WeaponEnemy");
}

// An enemy's held weapon touching one of the player's limbs, as that limb hears it.
void strike(StickWeaponScript* w, SwapColorOnHit* limb) {
  // Only the limb's handler is called, never the weapon's, so damage and the weapon's window must
  // both be set from the limb's side.
  Collision c = fightertest::touching(limb->object(), w->object());
  limb->onCollisionEnter(c);
}

TEST(StickWeapon, ABlowIsJudgedByTheStruckLimbAndThenTheWeaponRestsAQuarterRealSecond) {
  Arena a;
  fightertest::PopUps popUps(a.world);
  StickWeaponScript* sword = a.held("Sword", a.enemy);
  HealthScript* health = Fighters::health(a.player);
  SwapColorOnHit* body = Fighters::limb(a.player, "1Quad_Nect ");
  SwapColorOnHit* head = Fighters::limb(a.player, "HeadPlayer");
  a.world.setTimeScale(0.05f);

  strike(sword, body);
  EXPECT_EQ(health->dame, 1);
  EXPECT_TRUE(sword->blockdame);
  // The pop-up text is read after one step, while the damage above is already counted within the
  // call.
  a.world.step(1);
  EXPECT_EQ(popUps.shown(), std::vector<std::string>{"BODY SWORD"});
  strike(sword, head);
  EXPECT_EQ(health->dame, 1) << "the weapon's no-damage window";
  // At a scale of 0.05 this is only 0.013 s of game time. A window on the game clock would last 5
  // real seconds.
  a.world.advanceRealTime(0.26);
  EXPECT_FALSE(sword->blockdame) << "the window is real time, slow motion does not stretch it";
  strike(sword, head);
  EXPECT_EQ(health->dame, 2) << "a weapon costs 1 point, on the head too";

  // Own side's weapon: no damage by the weapon rule.
  StickWeaponScript* own = a.held("Dagger", a.player);
  // The pause lets earlier no-damage windows run out, so an unchanged count of 2 comes from the
  // side rule.
  a.world.advanceRealTime(0.3);
  strike(own, Fighters::limb(a.player, "2Quad_NECT (2)_1_top"));
  EXPECT_EQ(health->dame, 2);
}

TEST(StickWeapon, RepeatedBlowsKeepTheWindowOpenUntilAQuietQuarterSecond) {
  Arena a;
  StickWeaponScript* w = a.weapon("Stick");
  // Blows fall at 0, 0.1 and 0.2 s. The check at 0.25 s finds new ones and waits again until 0.5
  // s, so the weapon is still blocked at 0.46 s and free at 0.72 s.
  w->resetBlockDame();
  a.world.advanceRealTime(0.1);
  w->resetBlockDame();
  a.world.advanceRealTime(0.1);
  w->resetBlockDame();
  a.world.advanceRealTime(0.26);
  EXPECT_TRUE(w->blockdame) << "the check at 0.25 s saw new blows";
  a.world.advanceRealTime(0.26);
  EXPECT_FALSE(w->blockdame);
  // Both counts must return to zero, so that the next series of blows starts from a clean state.
  EXPECT_EQ(w->countBlockDame, 0);
  EXPECT_EQ(w->countBlockDameLate, 0);
}

TEST(StickWeapon, TwoHeldWeaponsThatClashBothSwingAwayThenRestASecond) {
  Arena a;
  StickWeaponScript* mine = a.held("Sword", a.player);
  StickWeaponScript* theirs = a.held("Stick", a.enemy);
  // Each weapon gets its own contact with itself named first, since both sides of a clash must
  // react separately.
  Collision c = fightertest::touching(mine->object(), theirs->object());
  mine->onCollisionEnter(c);
  Collision back = fightertest::touching(theirs->object(), mine->object());
  theirs->onCollisionEnter(back);
  EXPECT_TRUE(mine->attacked && mine->contactWeapon);
  EXPECT_TRUE(theirs->attacked && theirs->contactWeapon);

  // During the lock neither bounces off a platform nor swings again.
  SceneObject* floor = a.world.create("Floor");
  floor->tag = "platform";
  floor->addComponent<BoxCollider>();
  Collision onFloor = fightertest::touching(mine->object(), *floor);
  // The same floor contact is sent twice: ignored here during the lock, and accepted after the
  // 1.05 s wait below. Only the elapsed time differs between the two.
  mine->onCollisionEnter(onFloor);
  EXPECT_FALSE(mine->contactPlatform);
  EXPECT_EQ(Fighters::movement(a.player)->addForceFixAI, false);

  a.world.advanceRealTime(1.05);
  EXPECT_FALSE(mine->attacked);
  EXPECT_FALSE(mine->contactWeapon);
  mine->onCollisionEnter(onFloor);
  EXPECT_TRUE(mine->contactPlatform) << "a held weapon striking a platform bounces its holder";
  EXPECT_TRUE(Fighters::movement(a.player)->addForceFixAI);
  // A free weapon reacts to nothing.
  StickWeaponScript* loose = a.weapon("Baton");
  Collision looseHit = fightertest::touching(loose->object(), *floor);
  loose->onCollisionEnter(looseHit);
  EXPECT_FALSE(loose->contactPlatform);
}

TEST(StickWeapon, AJointPulledPastItsBreakForceDropsTheWeaponWithAFreshJoint) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, false);
  StickWeaponScript* sword = a.held("Sword", a.player);
  // Kept only to compare addresses later. It must not be dereferenced once the joint has broken.
  FixedJoint* old = sword->fixedJoint2D.get();
  a.world.step(5);
  ASSERT_TRUE(sword->used) << "holding still does not break the joint";

  // The pull points from the hand to the weapon, so it stretches the joint instead of pressing the
  // two together. Its 200000 is far above the break force of 3000.
  Vec2 away = (sword->transform().position() - hand->transform().position()).xy().normalized();
  sword->rg2d->addForce(away * 200000.0f);
  a.world.step(2);

  EXPECT_FALSE(sword->used);
  EXPECT_EQ(sword->object().parent(), nullptr);
  EXPECT_EQ(sword->object().layer(), 0);
  ASSERT_TRUE(sword->fixedJoint2D);
  EXPECT_NE(sword->fixedJoint2D.get(), old);
  // The new joint must be as idle as on a freshly created weapon, or the dropped one would stay
  // tied to a body. It also needs the break force again, so that the next hold can break.
  EXPECT_FALSE(sword->fixedJoint2D->enabled());
  EXPECT_EQ(sword->fixedJoint2D->connectedBody(), nullptr);
  EXPECT_FLOAT_EQ(sword->fixedJoint2D->breakForce(), 3000.0f);
  EXPECT_TRUE(hand->picked) << "releasing";
  a.world.advanceRealTime(2.1);
  EXPECT_FALSE(hand->picked);
}

TEST(StickWeapon, ABlowThatLeavesTheWeaponInHandAtFullSpeedLeavesItInSlowMotionToo) {
  for (float scale : {1.0f, 0.05f}) {
    SCOPED_TRACE(scale);
    Arena a;
    PickUpWeapon* hand = Arena::hand(a.player, false);
    StickWeaponScript* sword = a.held("Sword", a.player);
    a.world.setTimeScale(scale);
    // The step shrinks with the time scale, to a twentieth at 0.05. Both are changed after the
    // pick-up, so the weapon is taken under the same conditions in each round.
    Time::fixedDelta = Time::referenceStep * scale;  // as slow motion writes it
    a.world.step(3);
    Vec2 away = (sword->transform().position() - hand->transform().position()).xy().normalized();
    // The number is twice the break force, yet this push must not tear the weapon loose at either
    // scale. The outcome has to be the same in both rounds.
    sword->rg2d->addStepForce(away * 6000.0f);
    a.world.advanceRealTime(0.2);
    EXPECT_TRUE(sword->used);
    EXPECT_EQ(sword->object().parent(), &hand->object());
  }
}

TEST(StickWeapon, ADropGivesBackTheLayerPairsOnlyWhenNoOtherHeldWeaponNeedsThem) {
  Arena a;
  StickWeaponScript* left = a.held("Sword", a.player, true);
  StickWeaponScript* right = a.held("Dagger", a.player, false);
  // Collision is switched per pair of layers, not per weapon, and both weapons share one layer.
  // Restoring the pairs at this first drop would let the remaining dagger hit its own holder.
  left->resetStick();
  EXPECT_FALSE(a.collide("Player1", "WeaponPlayer")) << "the other hand's dagger must not hit its holder";
  EXPECT_TRUE(right->used);
  right->resetStick();
  EXPECT_TRUE(a.collide("Player1", "WeaponPlayer"));
  EXPECT_TRUE(a.collide("WeaponPlayer", "LIMIT"));
}

TEST(StickWeapon, TheSwingSensorSwingsOnlyAtTheOtherSidesZone) {
  Arena a;
  StickWeaponScript* w = a.held("Sword", a.enemy);
  auto* sensor = w->object().findChild("SwingSensor")->getComponent<AutoStickAttack>();
  ASSERT_NE(sensor, nullptr);
  SceneObject* zone = a.world.create("Zone");
  auto* trigger = zone->addComponent<BoxCollider>();
  zone->tag = "SLOWTRIGGER";
  // The trigger handler is called directly, so the zone need not overlap the sensor. Only the
  // zone's tag changes between the two calls, which makes it the sole reason for the different
  // results.
  sensor->onTriggerEnter(*trigger);
  EXPECT_FALSE(w->attacked) << "an enemy's weapon ignores the enemies' own zones";
  zone->tag = "SLOW_PLAYER";
  sensor->onTriggerEnter(*trigger);
  EXPECT_TRUE(w->attacked);
  EXPECT_EQ(sensor->tagg, "SLOW_PLAYER");
}

// A weapon template and the full pop-up text its blow must show. The text is listed separately
// because it cannot always be built from the template's name, as MachinePistol shows.
struct KindCase {
  const char* templateName;
  const char* popUp;
};

class KindNames : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindNames, EveryKindsNameShowsInTheHitPopUp) {
  Arena a;
  fightertest::PopUps popUps(a.world);
  StickWeaponScript* w = a.held(GetParam().templateName, a.enemy);
  // All kinds strike the same torso limb, so the first word stays BODY and only the weapon's name
  // varies.
  strike(w, Fighters::limb(a.player, "1Quad_Nect "));
  a.world.step(1);
  EXPECT_EQ(popUps.shown(), std::vector<std::string>{GetParam().popUp});
}

INSTANTIATE_TEST_SUITE_P(Weapons, KindNames,
                         ::testing::Values(KindCase{"Stick", "BODY STICK"}, KindCase{"Sword", "BODY SWORD"},
                                           KindCase{"Dagger", "BODY DAGGER"}, KindCase{"Baton", "BODY BATON"},
                                           KindCase{"Axe", "BODY AXE"}, KindCase{"Nunchaku", "BODY NUNCHAKU"},
                                           KindCase{"Pistol", "BODY PISTOL"},
                                           KindCase{"MachinePistol", "BODY MAC10"}));

TEST(TypeAttackNames, EveryValueHasItsShownName) {
  // The order must match the numeric values of TYPE_ATTACK, because the loop casts the index to
  // the enum. A value inserted in the middle shifts all names after it.
  const char* names[] = {"KICK",   "PUNCH",  "STICK",  "SWORD", "DAGGER", "BATON", "GLOVES",
                         "NUNCHAKU", "SPIKES", "PISTOL", "BULLET", "MAC10", "AXE", "BUTT"};
  for (int i = 0; i < 14; ++i) EXPECT_STREQ(typeAttackName(static_cast<TYPE_ATTACK>(i)), names[i]);
  // One past the last value, 13 for BUTT, gives an empty string and not a null pointer.
  EXPECT_STREQ(typeAttackName(static_cast<TYPE_ATTACK>(14)), "");
}

}  // namespace
