/*
 * Checks what a touch does to a fighter's limbs by handing contacts to one limb, the struck one,
 * and reading damage, knockback, damage block and pop-up text. A table covers the pairings of
 * limbs, spikes and sticks, each under a chosen set of states; the other tests cover direction,
 * timing, flash, vibration, bullets, a contact found by the physics step and pushes between
 * partner limbs. Damage and blocks can be read at once, while velocities and pop-ups need a step.
 * Blocks, flashes and push cool-downs follow real time, so those tests advance the real clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/platform/Vibration.h"
#include "game/fighter/BadLogic.h"
#include "game/weapons/StickWeaponScript.h"
#include "game/weapons/TypeAttack.h"
#include "tests/fighter/FighterFixture.h"

using namespace tb;
using fightertest::Fighters;

namespace {

// The first three are fighters from the fixture; the rest have no fighter and are made inside the
// test.
enum Who { P, E, E2, SPIKES, ENEMY_STICK, PLAYER_STICK };

// States opened before the contact, "own" on the struck limb and "other" on the touching one. The
// two block and fix flags for the other side need a fighter there, since spikes and sticks have no
// limb to set them on.
struct Windows {
  bool ownShield = false;
  bool ownBlocked = false;
  bool otherBlocked = false;
  bool otherBoxerFix = false;
  bool booster = false;
};

// What a row expects after its contact. The fields for the other fighter are not compared when the
// limb meets spikes or a stick, and `blocked` is not compared when the struck limb was blocked
// beforehand.
struct Result {
  int ownDame;
  int otherDame;
  bool ownKnocked;     // this limb's fighter took a full knockback
  bool otherKnocked;   // the touching limb's fighter took a full knockback
  bool otherNudged;    // the touching limb's fighter took the light knockback
  bool blocked;        // both limbs are in their damage block afterwards
  const char* popUp;   // the text shown at the end of the frame, or ""
};

// `what` becomes part of the test's name, so it must be unique and made of letters and digits.
// Limb names must match the objects exactly, including the space at the end of "1Quad_Nect ".
struct ContactCase {
  const char* what;
  Who own;
  const char* ownLimb;
  Who other;
  const char* otherLimb;
  Windows windows;
  Result expect;
};

class ContactRules : public ::testing::TestWithParam<ContactCase> {};

// Gives null for spikes and sticks, which is how the test tells them from fighters.
SceneObject* fighterOf(Fighters& f, Who w) { return w == P ? f.player : w == E ? f.enemy : w == E2 ? f.other : nullptr; }

// Builds a bare stick by hand. `ofPlayer` sets its side: an enemy's stick hurts the player's
// chest, the player's own passes by.
SceneObject* makeStick(Fighters& f, bool ofPlayer) {
  SceneObject* stick = f.world.create("Stick");
  stick->tag = "Weapon_Stick";
  stick->addComponent<BoxCollider>();
  auto* weapon = stick->addComponent<StickWeaponScript>();
  weapon->used = true;
  weapon->ofPlayer = ofPlayer;
  stick->addComponent<TypeAttack>()->typeAttack = TYPE_ATTACK::STICK;
  return stick;
}

TEST_P(ContactRules, TouchingPairsAreJudgedByTheStruckLimb) {
  const ContactCase& c = GetParam();
  Fighters f;
  fightertest::PopUps popUps(f.world);
  // Static, so it is written for every row, false included; otherwise a booster row would double
  // the damage in the rows after it.
  BadLogic::boosterStengh = c.windows.booster;

  SceneObject* ownFighter = fighterOf(f, c.own);
  SwapColorOnHit* own = Fighters::limb(ownFighter, c.ownLimb);
  ASSERT_NE(own, nullptr) << c.ownLimb;
  SceneObject* otherFighter = fighterOf(f, c.other);
  SceneObject* touching = nullptr;
  SwapColorOnHit* other = nullptr;
  if (otherFighter) {
    other = Fighters::limb(otherFighter, c.otherLimb);
    ASSERT_NE(other, nullptr) << c.otherLimb;
    touching = &other->object();
  } else if (c.other == SPIKES) {
    touching = f.world.instantiate("hazards/Spikes", {0, 0, 0});
  } else {
    touching = makeStick(f, c.other == PLAYER_STICK);
  }

  // The states are opened through the limb's own calls, just before the contact, so no time passes
  // in which they could run out.
  if (c.windows.ownShield) own->delayShield();
  if (c.windows.ownBlocked) own->BlockDame_();
  if (c.windows.otherBlocked) other->BlockDame_();
  if (c.windows.otherBoxerFix) other->modeBoxer_Fix = true;

  Collision contact = fightertest::touching(own->object(), *touching);
  // Only the struck limb hears of the contact, so whatever happens to the other fighter is this
  // limb's doing. The reversed pair is a row of its own.
  own->onCollisionEnter(contact);

  const Result& r = c.expect;
  EXPECT_EQ(Fighters::health(ownFighter)->dame, r.ownDame) << "damage to the struck limb's fighter";
  if (otherFighter) {
    EXPECT_EQ(Fighters::health(otherFighter)->dame, r.otherDame) << "damage to the other fighter";
  }
  // A full knockback shows in countAdd and the light one in addForceFixAI, so a nudge is not
  // mistaken for a knockback.
  EXPECT_EQ(Fighters::movement(ownFighter)->countAdd > 0, r.ownKnocked) << "knockback of the struck fighter";
  if (otherFighter) {
    EXPECT_EQ(Fighters::movement(otherFighter)->countAdd > 0, r.otherKnocked) << "knockback of the other fighter";
    EXPECT_EQ(Fighters::movement(otherFighter)->addForceFixAI, r.otherNudged) << "light knockback";
  }
  // A limb blocked beforehand stays blocked whatever the contact does, so the check would prove
  // nothing about it.
  if (!c.windows.ownBlocked) {
    EXPECT_EQ(own->blockdame, r.blocked) << "damage block of the struck limb";
    if (other && !c.windows.otherBlocked) {
      EXPECT_EQ(other->blockdame, r.blocked) << "damage block of the touching limb";
    }
  }
  bool flashed = fightertest::look(own)->color == own->colorHit;
  EXPECT_EQ(flashed, r.ownDame > 0) << "the hit colour flashes exactly when damage is taken";

  EXPECT_TRUE(popUps.shown().empty()) << "pop-up texts wait for the end of the frame";
  f.world.step(1);
  std::vector<std::string> expected;
  // An empty text adds nothing to the list, so those rows demand that no pop-up appears at all.
  if (*r.popUp) expected.push_back(r.popUp);
  EXPECT_EQ(popUps.shown(), expected);
}

// Named states for the table, each with at most one flag set, so a row differs from the plain case
// in one thing.
constexpr Windows none{};
constexpr Windows shielded{.ownShield = true};
constexpr Windows ownBlock{.ownBlocked = true};
constexpr Windows otherBlock{.otherBlocked = true};
constexpr Windows boxerFix{.otherBoxerFix = true};
constexpr Windows booster{.booster = true};

// A blow costs 2 on a head and 1 on the other limbs that can be hurt; the booster doubles it on
// enemies only, so a kick to the head costs 4 there and 2 on the player. The text joins the struck
// part and the kind of attack, and an upper arm counts as LEG. When a player's limb and an enemy's
// clash, fist on fist or head on head, only the player's side judges it, so the clash is not
// counted twice.
INSTANTIATE_TEST_SUITE_P(
    Limbs, ContactRules,
    ::testing::Values(
        // Blows: an attacking part of the other side on a hittable limb.
        ContactCase{"FistOnEnemyChest", E, "1Quad_Nect ", P, "2Quad_Hand_Left (1)", none,
                    {1, 0, true, true, false, true, "BODY PUNCH"}},
        ContactCase{"FootOnEnemyHead", E, "HeadPlayer", P, "3Quad_Leg_Left (1)", none,
                    {2, 0, true, true, false, true, "HEAD KICK"}},
        ContactCase{"EnemyFistOnPlayerUpperArm", P, "2Quad_Hand_Right", E, "2Quad_Hand_Left (1)", none,
                    {1, 0, true, true, false, true, "LEG PUNCH"}},
        ContactCase{"BoosterDoublesOnEnemies", E, "HeadPlayer", P, "3Quad_Leg_Left (1)", booster,
                    {4, 0, true, true, false, true, "HEAD KICK"}},
        ContactCase{"BoosterLeavesPlayerAlone", P, "HeadPlayer", E, "3Quad_Leg_Left (1)", booster,
                    {2, 0, true, true, false, true, "HEAD KICK"}},
        ContactCase{"UpperLegTakesNoBlow", E, "3Quad_Leg_Left", P, "3Quad_Leg_Left (1)", none,
                    {0, 0, false, false, false, false, ""}},
        ContactCase{"ShieldPushesWithoutDamage", E, "1Quad_Nect ", P, "2Quad_Hand_Left (1)", shielded,
                    {0, 0, true, true, false, false, ""}},
        ContactCase{"BlockedAttackerIsIgnored", E, "1Quad_Nect ", P, "2Quad_Hand_Left (1)", otherBlock,
                    {0, 0, false, false, false, false, ""}},
        ContactCase{"BoxerFixAttackerIsIgnored", E, "1Quad_Nect ", P, "2Quad_Hand_Left (1)", boxerFix,
                    {0, 0, false, false, false, false, ""}},
        ContactCase{"BlockedLimbIgnoresEverything", E, "1Quad_Nect ", P, "2Quad_Hand_Left (1)", ownBlock,
                    {0, 0, false, false, false, true, ""}},
        // Same side: no blow; the other fighter is nudged and turned.
        ContactCase{"OwnSideFistNudges", E, "1Quad_Nect ", E2, "2Quad_Hand_Left (1)", none,
                    {0, 0, false, false, true, false, ""}},
        ContactCase{"OwnSideLimbsNudge", E, "2Quad_NECT (2)_1_top", E2, "1Quad_Nect ", none,
                    {0, 0, false, false, true, false, ""}},
        // Attack clash: the player's fist meets an enemy's.
        ContactCase{"FistClash", P, "2Quad_Hand_Left (1)", E, "2Quad_Hand_Right(1)", none,
                    {0, 0, true, true, false, true, ""}},
        ContactCase{"EnemyFistIgnoresPlayerFist", E, "2Quad_Hand_Right(1)", P, "2Quad_Hand_Left (1)", none,
                    {0, 0, false, false, false, false, ""}},
        // Heads.
        ContactCase{"HeadClashHurtsBoth", P, "HeadPlayer", E, "HeadPlayer", none,
                    {2, 2, true, false, false, true, "HEAD BOUNCE"}},
        ContactCase{"EnemyHeadLeavesHeadClashToPlayer", E, "HeadPlayer", P, "HeadPlayer", none,
                    {0, 0, false, false, false, false, ""}},
        ContactCase{"HeadButtHurtsTheLimbItLandsOn", E, "1Quad_Nect ", P, "HeadPlayer", none,
                    {1, 0, true, true, false, true, "BODY BUTT"}},
        ContactCase{"LimbsOfOppositeSidesPushApart", P, "1Quad_Nect ", E, "2Quad_NECT (2)_1_top", none,
                    {0, 0, true, true, false, true, ""}},
        // Spikes and weapons.
        ContactCase{"SpikesOnPlayerHead", P, "HeadPlayer", SPIKES, "", none, {2, 0, true, false, false, true, "HEAD SPIKES"}},
        ContactCase{"SpikesIgnoreBooster", E, "1Quad_Nect ", SPIKES, "", booster,
                    {1, 0, true, false, false, true, "BODY SPIKES"}},
        ContactCase{"ShieldedLimbOnSpikesIsOnlyPushed", E, "1Quad_Nect ", SPIKES, "", shielded,
                    {0, 0, true, false, false, false, ""}},
        ContactCase{"BlockedLimbIgnoresSpikes", P, "HeadPlayer", SPIKES, "", ownBlock, {0, 0, false, false, false, true, ""}},
        ContactCase{"EnemyStickOnPlayerChest", P, "1Quad_Nect ", ENEMY_STICK, "", none,
                    {1, 0, true, false, false, true, "BODY STICK"}},
        ContactCase{"OwnSideStickPassesBy", P, "1Quad_Nect ", PLAYER_STICK, "", none,
                    {0, 0, false, false, false, false, ""}},
        ContactCase{"EnemyStickOnPlayerFistOnlyPushes", P, "2Quad_Hand_Left (1)", ENEMY_STICK, "", none,
                    {0, 0, true, false, false, true, ""}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// The knockbacks point away from the contact: the struck fighter away from the blow, the
// attacker back the way it came.
TEST(ContactRules, BlowPushesTheFightersApart) {
  Fighters f(false);
  SwapColorOnHit* chest = Fighters::limb(f.enemy, "1Quad_Nect ");
  SwapColorOnHit* fist = Fighters::limb(f.player, "2Quad_Hand_Left (1)");
  Collision contact = fightertest::touching(chest->object(), fist->object());  // the player is to the left
  chest->onCollisionEnter(contact);
  // The knockback reaches the velocity only in a step.
  f.world.step(1);
  EXPECT_GT(Fighters::movement(f.enemy)->rigi2d->velocity().x, 1.0f) << "struck enemy pushed right";
  EXPECT_LT(Fighters::movement(f.player)->rigi2d->velocity().x, -1.0f) << "attacker recoils left";
}

// A second blow within the damage block counts for nothing; after 0.25 s of real time it counts.
TEST(ContactRules, DamageBlockLastsAQuarterOfARealSecond) {
  Fighters f(false);
  SwapColorOnHit* chest = Fighters::limb(f.enemy, "1Quad_Nect ");
  SwapColorOnHit* fist = Fighters::limb(f.player, "2Quad_Hand_Left (1)");
  SwapColorOnHit* foot = Fighters::limb(f.player, "3Quad_Leg_Left (1)");
  Collision byFist = fightertest::touching(chest->object(), fist->object());
  chest->onCollisionEnter(byFist);
  Collision byFoot = fightertest::touching(chest->object(), foot->object());
  // The foot strikes now because the first blow also blocked the fist, which would then be ignored
  // for its own block and not for the chest's.
  chest->onCollisionEnter(byFoot);
  EXPECT_EQ(Fighters::health(f.enemy)->dame, 1);
  // On scaled time the 0.3 s advanced below would be only 0.015 s, and the last blow would still
  // be blocked.
  f.world.setTimeScale(0.05f);  // slow motion stretches nothing here
  f.world.advanceRealTime(0.2);
  // This ignored blow must not prolong the block: counted from here it would last until 0.45 s,
  // and the blow at 0.3 s would fail.
  chest->onCollisionEnter(byFoot);
  EXPECT_EQ(Fighters::health(f.enemy)->dame, 1) << "still blocked after 0.2 s";
  f.world.advanceRealTime(0.1);
  chest->onCollisionEnter(byFoot);
  EXPECT_EQ(Fighters::health(f.enemy)->dame, 2);
}

// The flash goes colorHit, then colorHitA after timedelay / 1.5, then the resting colour.
TEST(ContactRules, HitFlashRunsOnTheRealClock) {
  Fighters f(false);
  SwapColorOnHit* head = Fighters::limb(f.enemy, "HeadPlayer");
  SpriteRenderer* look = fightertest::look(head);
  SpriteRenderer* outline = head->spr.front();
  // The check below rests on the head's first sprite being one of the tagged ones, so this is
  // confirmed first.
  ASSERT_EQ(outline->object().tag, "BLOCKCOLOR");
  Color outlineColour = outline->color;
  // Game time stands still, so only the real clock can move the flash on.
  f.world.setTimeScale(0);
  head->changeColorOnHit();
  EXPECT_EQ(look->color, head->colorHit);
  // The sprite is drawn one layer higher during the flash and must return to its normal layer with
  // its colour.
  EXPECT_EQ(look->orderInLayer, head->orderLayerNormal + 1);
  EXPECT_EQ(outline->color, outlineColour) << "BLOCKCOLOR sprites keep their colour";
  // The extra 0.02 s carries the clock just past the first change of colour.
  f.world.advanceRealTime(head->timedelay / 1.5 + 0.02);
  EXPECT_EQ(look->color, head->colorHitA);
  // A further whole timedelay is long enough for the second change to be over as well.
  f.world.advanceRealTime(head->timedelay);
  EXPECT_EQ(look->color, head->colorNormal);
  EXPECT_EQ(look->orderInLayer, head->orderLayerNormal);
}

// Damage through the full kind vibrates the device on the player's limbs only, with the
// setting copied when the limbs were made.
TEST(ContactRules, PlayerHitsVibrateWhenTheSettingWasOn) {
  // A plain world and not the fixture, because the setting has to be on before the first limbs are
  // made.
  test::TestWorld world;
  BadLogic::isVibration = true;
  SceneObject* player = world.instantiate("fighters/Player", {-15, -10, 0});
  SceneObject* enemy = world.instantiate("fighters/Enemy", {15, -10, 0});
  BadLogic::isVibration = false;  // a later change reaches only limbs made afterwards
  SceneObject* late = world.instantiate("fighters/Player", {-15, 10, 0});
  world.step(1);
  test::LogCapture log;
  // The count runs on across tests, so only the difference from here means anything.
  int before = Vibration::requestCount();
  Fighters::limb(enemy, "1Quad_Nect ")->changeHealth(1);
  EXPECT_EQ(Vibration::requestCount(), before) << "not on an enemy";
  // Both calls must stay silent, for different reasons: the first is the plain kind of damage on a
  // limb that may vibrate, the second the full kind on a limb made with the setting off.
  Fighters::limb(player, "1Quad_Nect ")->changeHealthNotSlow(1);
  Fighters::limb(late, "1Quad_Nect ")->changeHealth(1);
  EXPECT_EQ(Vibration::requestCount(), before) << "not for plain damage, nor with the setting off";
  EXPECT_FALSE(log.contains("RUNGGGG"));
  Fighters::limb(player, "1Quad_Nect ")->changeHealth(1);
  EXPECT_EQ(Vibration::requestCount(), before + 1);
  EXPECT_TRUE(log.contains("RUNGGGG"));
  // The plain hit and the full hit each took 1; the hit on the later player went to that fighter's
  // own health.
  EXPECT_EQ(Fighters::health(player)->dame, 2);
}

// A bullet carries the spike tag: it hurts like a spike and is spent on landing.
TEST(ContactRules, SpikedBulletIsSpent) {
  Fighters f(false);
  fightertest::PopUps popUps(f.world);
  SceneObject* bullet = f.world.create("Bullet");
  bullet->tag = "SPIKES";
  bullet->addComponent<BoxCollider>();
  // The tag makes the limb treat it as spikes, while this type gives the last word of the text:
  // BULLET in place of SPIKES.
  bullet->addComponent<TypeAttack>()->typeAttack = TYPE_ATTACK::BULLET;
  SwapColorOnHit* head = Fighters::limb(f.enemy, "HeadPlayer");
  Collision contact = fightertest::touching(head->object(), *bullet);
  head->onCollisionEnter(contact);
  // Switched off during the contact itself, before any step, so the same bullet cannot strike
  // again.
  EXPECT_FALSE(bullet->activeSelf());
  // The same 2 as for spikes on a head.
  EXPECT_EQ(Fighters::health(f.enemy)->dame, 2);
  f.world.step(1);
  EXPECT_EQ(popUps.shown(), std::vector<std::string>{"HEAD BULLET"});
}

// A real contact through the physics step: a fist dropped onto an enemy's head (the arms
// guard the chest's sides) lands a blow.
TEST(ContactRules, ThrownFistLandsThroughThePhysics) {
  Fighters f(false);
  fightertest::PopUps popUps(f.world);
  SwapColorOnHit* head = Fighters::limb(f.enemy, "HeadPlayer");
  SwapColorOnHit* fist = Fighters::limb(f.player, "2Quad_Hand_Left (1)");
  // Cut the fist loose so only it flies.
  for (auto* j : fist->object().getComponents<FixedJoint>()) j->setEnabled(false);
  fist->autoAttack = false;
  // Starts 1.8 above the head with its speed pointing straight down, so the head is the first
  // thing in its way.
  fist->transform().setPosition(head->transform().position() + Vec3{0, 1.8f, 0});
  fist->transform().setRotation(0);
  fist->rg2d->setVelocity({0, -20});
  // Stops at the first damage, so later contacts cannot add to the 2 expected; the 30 steps only
  // limit a fist that misses.
  for (int i = 0; i < 30 && Fighters::health(f.enemy)->dame == 0; ++i) f.world.step(1);
  EXPECT_EQ(Fighters::health(f.enemy)->dame, 2) << "a blow on the head";
  // The damage falls within a step, so one more is taken to be sure the pop-up has appeared.
  f.world.step(1);
  ASSERT_EQ(popUps.shown().size(), 1u);
  std::string text = popUps.shown().front();
  // Only the kind of attack is compared, the six characters " PUNCH"; the word for the struck part
  // is left open.
  EXPECT_EQ(text.substr(text.size() - 6), " PUNCH") << text;
}

}  // namespace

namespace {

// Frees a limb from its joints so a push on it shows in its own velocity.
void cutLoose(SwapColorOnHit* limb) {
  // The joints are disabled and not removed, and only those the limb itself carries.
  for (auto* j : limb->object().getComponents<FixedJoint>()) j->setEnabled(false);
  for (auto* j : limb->object().getComponents<HingeJoint>()) j->setEnabled(false);
}

// A leg-marked limb drags its partner along at the partner's force point; the partner's
// push is reversed unless the limb is an arm. A second push inside 0.1 real s does nothing.
TEST(ContactRules, LegMarkedLimbPushesItsPartner) {
  // partnerSign is the direction expected of the partner when the limb is pushed to the right: -1
  // for left, 1 for right.
  struct Case {
    const char* limb;
    const char* partner;
    float partnerSign;
  };
  for (const Case& c : {Case{"3Quad_Leg_Left", "3Quad_Leg_Left (1)", -1.0f},
                        Case{"2Quad_Hand_Left", "2Quad_Hand_Left (1)", 1.0f}}) {
    SCOPED_TRACE(c.limb);
    Fighters f(false);
    SwapColorOnHit* limb = Fighters::limb(f.enemy, c.limb);
    SwapColorOnHit* partner = Fighters::limb(f.enemy, c.partner);
    // Holds for the upper arm too: the mark only says that the limb has a partner to drag along,
    // so the arm has to be told apart in some other way.
    ASSERT_TRUE(limb->isLeg);
    ASSERT_EQ(limb->LegLess.get(), partner);
    // Both are freed, as a joint still holding either one would mix the body's weight into the
    // velocities.
    cutLoose(limb);
    cutLoose(partner);
    limb->add_force({3, 0}, 1.0f);
    f.world.step(1);
    const float vLimb = limb->rg2d->velocity().x;
    const float vPartner = partner->rg2d->velocity().x;
    EXPECT_GT(vLimb, 0.1f);
    // For the leg a partner velocity of, say, -0.5 times -1 gives 0.5 and passes; for the arm the
    // velocity itself must be positive.
    EXPECT_GT(vPartner * c.partnerSign, 0.01f) << vPartner;
    EXPECT_NE(partner->rg2d->angularVelocity(), 0.0f) << "pushed off its centre, at the force point";

    limb->add_force({3, 0}, 1.0f);
    f.world.step(1);
    // The tenth allowed covers the speed lost in one step; a second push taken at full strength
    // would about double vLimb.
    EXPECT_NEAR(limb->rg2d->velocity().x, vLimb, 0.1f * std::fabs(vLimb)) << "cool-down";
    f.world.advanceRealTime(0.12);
    // Read again after the wait, so the gain below is measured from the speed the limb has now.
    const float settled = limb->rg2d->velocity().x;
    limb->add_force({3, 0}, 1.0f);
    f.world.step(1);
    // Half of the first push is enough to tell a real push from none, and leaves room for slowing
    // down.
    EXPECT_GT(limb->rg2d->velocity().x, settled + 0.5f * vLimb) << "pushed again after 0.1 real s";
  }
}

}  // namespace
