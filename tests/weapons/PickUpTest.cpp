/*
 * Checks how a hand takes, holds and lets go of a weapon, each test in an Arena of its own.
 * Contacts come from stepping the physics or from handing the hand a made-up collision, as touch()
 * does; held() adds one world step after that. Outcomes are read on both sides: picked and
 * stickWeapon on the hand, used, parent and layer on the weapon. The two timing tests slow the
 * game clock and advance real time, so a timer running on scaled time would fail them.
 */
#include <gtest/gtest.h>

#include "game/fighter/HealthScript.h"
#include "game/fighter/SwapColorOnHit.h"
#include "tests/weapons/WeaponFixture.h"

using namespace tb;
using fightertest::Fighters;
using weapontest::Arena;

namespace {

TEST(PickUp, AFreeHandTakesAWeaponItTouchesByThePhysics) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, true);
  SceneObject* point = hand->pointWeapon.get();
  ASSERT_NE(point, nullptr);
  // Spawning the sword right at the hand lets the world steps produce the contact, without
  // touch().
  StickWeaponScript* sword = a.weapon("Sword", hand->transform().position());
  a.world.step(3);

  ASSERT_TRUE(sword->used) << "a touch is enough, there is no button";
  EXPECT_TRUE(hand->picked);
  EXPECT_EQ(hand->stickWeapon.get(), sword);
  EXPECT_EQ(sword->object().parent(), &hand->object());
  EXPECT_EQ(Layers::name(sword->object().layer()), "WeaponPlayer");
  ASSERT_TRUE(sword->fixedJoint2D);
  EXPECT_TRUE(sword->fixedJoint2D->enabled());
  EXPECT_EQ(sword->fixedJoint2D->connectedBody(), hand->rg2d);
  // These checks ask about layer pairs, not this one sword, so a pick-up changes a rule shared by
  // everything on those layers.
  EXPECT_FALSE(a.collide("Player1", "WeaponPlayer")) << "a held weapon passes through its holder";
  EXPECT_FALSE(a.collide("WeaponPlayer", "LIMIT"));
  EXPECT_TRUE(a.collide("Enemy1", "WeaponPlayer"));

  // The joint holds the weapon at the hand's weapon point while the fighter moves.
  Fighters::movement(a.player)->rigi2d->setVelocity({6, 3});
  a.world.step(30);
  // Some lag behind the moving hand is accepted: up to 0.35 units, and a local angle between -102
  // and -78 degrees.
  EXPECT_LT((sword->transform().position().xy() - point->transform().position().xy()).length(), 0.35f);
  EXPECT_NEAR(sword->transform().localRotation(), -90.0f, 12.0f);
}

TEST(PickUp, ABusyHandAndAHeldWeaponAreRefused) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, false);
  StickWeaponScript* sword = a.held("Sword", a.player, false);
  ASSERT_TRUE(sword->used);

  StickWeaponScript* dagger = a.weapon("Dagger");
  Arena::touch(hand, dagger);
  EXPECT_FALSE(dagger->used) << "one weapon per hand";
  EXPECT_EQ(hand->stickWeapon.get(), sword);

  // The other hand may take the dagger, but not the sword another hand holds.
  PickUpWeapon* enemyHand = Arena::hand(a.enemy, true);
  // This hand is free, so here the refusal comes from the sword being held, not from a busy hand.
  Arena::touch(enemyHand, sword);
  EXPECT_FALSE(enemyHand->picked);
  EXPECT_EQ(sword->object().parent(), &hand->object());
  PickUpWeapon* otherHand = Arena::hand(a.player, true);
  Arena::touch(otherHand, dagger);
  EXPECT_TRUE(dagger->used);
  EXPECT_EQ(dagger->object().parent(), &otherHand->object());
}

TEST(PickUp, TheHandIsFreeTwoRealSecondsAfterItsWeaponLeftEvenInSlowMotion) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, true);
  StickWeaponScript* stick = a.held("Stick", a.player, true);
  StickWeaponScript* next = a.weapon("Baton");
  // The limb hears its trigger touches (to push off with the weapon) exactly while the hand is busy.
  auto hearsTouches = [hand] { return (hand->swapColor->contactHooks() & hook::TriggerStay) != 0; };
  EXPECT_TRUE(hearsTouches());
  a.world.setTimeScale(0.05f);
  // The weapon is loose at once, but the hand's picked flag stays set until its release time has
  // run out.
  stick->resetStick();
  EXPECT_FALSE(stick->used);
  EXPECT_EQ(stick->object().parent(), nullptr);
  EXPECT_EQ(stick->object().layer(), 0);
  EXPECT_TRUE(a.collide("Player1", "WeaponPlayer")) << "the holder's pairs collide again after the drop";

  // The two waits bracket the two seconds: 1.9, then 2.05 in total. At scale 0.05 that is only
  // about 0.1 seconds of game time.
  a.world.advanceRealTime(1.9);
  EXPECT_TRUE(hand->picked) << "still releasing";
  EXPECT_TRUE(hearsTouches());
  Arena::touch(hand, next);
  EXPECT_FALSE(next->used) << "a releasing hand ignores weapons";
  a.world.advanceRealTime(0.15);
  EXPECT_FALSE(hand->picked);
  EXPECT_FALSE(hearsTouches());
  EXPECT_FALSE(hand->stickWeapon);
  // The ignored touch was not remembered, so the hand needs a new contact to take the baton.
  Arena::touch(hand, next);
  EXPECT_TRUE(next->used);
  EXPECT_TRUE(hearsTouches());
}

TEST(PickUp, TheMarkerShowsHalfARealSecondAfterEachPickUp) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, true);
  ASSERT_TRUE(hand->triggerFixWeapon);
  EXPECT_FALSE(hand->triggerFixWeapon->activeSelf());
  EXPECT_EQ(hand->triggerFixWeapon->tag, hand->object().tag);
  a.world.setTimeScale(0.1f);
  a.held("Sword", a.player, true);
  EXPECT_TRUE(hand->triggerFixWeapon->activeSelf());
  a.world.advanceRealTime(0.42);
  EXPECT_TRUE(hand->triggerFixWeapon->activeSelf());
  a.world.advanceRealTime(0.1);
  EXPECT_FALSE(hand->triggerFixWeapon->activeSelf());
}

TEST(PickUp, ADyingFighterDropsWhatItsHandsHoldAndADeadOneTakesNothing) {
  Arena a;
  PickUpWeapon* left = Arena::hand(a.enemy, true);
  PickUpWeapon* right = Arena::hand(a.enemy, false);
  StickWeaponScript* axe = a.held("Axe", a.enemy, true);
  ASSERT_TRUE(axe->used);
  EXPECT_FALSE(right->picked);
  HealthScript* health = Fighters::health(a.enemy);
  // Passing the full current health kills the fighter whatever amount it started with.
  health->changeHealth(health->health);
  a.world.step(10);

  EXPECT_FALSE(axe->used);
  EXPECT_EQ(axe->object().parent(), nullptr);
  EXPECT_EQ(axe->object().layer(), 0);
  EXPECT_TRUE(left->picked) << "releasing";
  EXPECT_FALSE(right->picked) << "a free hand has nothing to drop";

  // The right hand never held anything and is not releasing, so only the death explains this
  // refusal.
  StickWeaponScript* sword = a.weapon("Sword");
  Arena::touch(right, sword);
  EXPECT_FALSE(sword->used) << "a dead fighter's hand never takes a weapon";
}

TEST(PickUp, TouchingANunchakusSwingingPartTakesTheHandleAndTheHandStaysBusy) {
  Arena a;
  PickUpWeapon* hand = Arena::hand(a.player, true);
  StickWeaponScript* handle = a.weapon("Nunchaku");
  StickWeaponScript* swing = handle->stickChil.get();
  ASSERT_NE(swing, nullptr);
  ASSERT_TRUE(swing->isNunchakeChil);
  // The contact names the swinging part, yet the handle is what gets parented to the hand; both
  // count as used.
  Collision c = fightertest::touching(hand->object(), swing->object());
  hand->onCollisionEnter(c);
  EXPECT_TRUE(handle->used);
  EXPECT_TRUE(swing->used);
  EXPECT_EQ(handle->object().parent(), &hand->object());
  EXPECT_EQ(swing->object().parent(), &handle->object()) << "the swinging part hangs on its handle only";
  EXPECT_FLOAT_EQ(handle->transform().localRotation(), -90.0f);

  // Three seconds outlasts the two-second release, so a hand that had begun releasing would be
  // free by now.
  a.world.advanceRealTime(3.0);
  EXPECT_TRUE(hand->picked) << "the hand holds the nunchaku, so it stays busy";
  handle->resetStick();
  EXPECT_FALSE(swing->used);
  a.world.step(1);
  EXPECT_FALSE(swing->used) << "the swinging part follows its handle";
}

}  // namespace
