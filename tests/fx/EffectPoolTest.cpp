/*
 * Checks how effect copies are handed out and given back. A pool makes its copies up front, and a
 * request takes the inactive copy with the lowest index, moves it to the point and switches it on.
 * The copy switches itself off when it is done, which is all it takes to make it free again.
 * Managers publish themselves through a static Instance and pass requests on to their pool, while
 * the text pools own their copies and also set the words. Most tests compare the returned pointer
 * with a slot, since slot order is part of the contract.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/CreateObjectPooling.h"
#include "game/fx/HiAManScript.h"
#include "game/fx/HitBMan.h"
#include "game/fx/HitCircleBMan.h"
#include "game/fx/HitCircleManager.h"
#include "game/fx/HitSmokeManager.h"
#include "game/fx/SkillTextManager.h"
#include "game/fx/TextCoinManager.h"
#include "game/fx/TitleSkillEffect.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// Returns a pool that is already filled: callers read objectsPool straight away, without a step in
// between.
CreateObjectPooling* makePool(TestWorld& w, const char* pref, int size, Vec3 at = {}) {
  SceneObject* o = w.runtime().createDetached("Pool");
  o->transform().setPosition(at);
  auto* pool = o->addComponent<CreateObjectPooling>();
  pool->pref = pref;
  pool->maxnumOb = size;
  w.runtime().attach(o, nullptr);  // created with its fields set, as the loader does
  return pool;
}

// One flag per slot. A slot whose object has been destroyed reads as null and counts as not busy,
// so a false here does not always mean the slot can be used.
std::vector<bool> busy(const std::vector<Ref<SceneObject>>& slots) {
  std::vector<bool> out;
  for (auto& s : slots) out.push_back(s && s->activeSelf());
  return out;
}

TEST(EffectPool, MakesEveryCopyWhenCreatedNamedByIndexInactiveUnderThePool) {
  TestWorld w;
  CreateObjectPooling* pool = makePool(w, "fx/HitRing", 4, {3, 3, 0});
  ASSERT_EQ(pool->objectsPool.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SceneObject* c = pool->objectsPool[i].get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "HitRing" + std::to_string(i));
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(c->parent(), &pool->object());
  }
  // The count is taken after the pool is filled, so the ten requests on four copies must be met by
  // reuse or dropped, not by making more objects.
  const size_t objects = w.runtime().objectCount();
  for (int i = 0; i < 10; ++i) {
    pool->_ChooseEffect({float(i), 0, 0});
    w.step();
  }
  EXPECT_EQ(w.runtime().objectCount(), objects) << "a request made or destroyed objects";
}

TEST(EffectPool, TakesTheFirstFreeCopyFromIndexZeroAndDropsRequestsWhenFull) {
  TestWorld w;
  CreateObjectPooling* pool = makePool(w, "fx/HitRing", 3);
  auto& slots = pool->objectsPool;

  SceneObject* first = pool->_ChooseEffect({1, 2, 0});
  EXPECT_EQ(first, slots[0].get());
  EXPECT_EQ(first->transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(first->parent(), nullptr) << "a shown copy is detached from the pool";
  EXPECT_EQ(pool->_ChooseEffect({}), slots[1].get());
  EXPECT_EQ(pool->_ChooseEffect({}), slots[2].get());
  EXPECT_EQ(busy(slots), (std::vector<bool>{true, true, true}));

  // A full pool answers with null and leaves the copies on show alone; it does not take back the
  // oldest one.
  EXPECT_EQ(pool->_ChooseEffect({9, 9, 0}), nullptr);
  EXPECT_EQ(busy(slots), (std::vector<bool>{true, true, true}));

  // Freed in the order 1, 0, so a pool that handed out copies in order of release would return
  // slot 1 first and fail here.
  slots[1]->setActive(false);
  slots[0]->setActive(false);
  EXPECT_EQ(pool->_ChooseEffect({5, 0, 0}), slots[0].get()) << "lowest free index first";
  EXPECT_EQ(pool->_ChooseEffect({}), slots[1].get());
}

TEST(EffectPool, ReusesADetachedCopyAndSkipsDestroyedSlots) {
  TestWorld w;
  CreateObjectPooling* pool = makePool(w, "fx/HitRing", 2);
  SceneObject* a = pool->_ChooseEffect({1, 0, 0});
  // Going inactive does not put the copy back under the pool, so the search for a free copy has to
  // go by the active flag and not by the parent.
  a->setActive(false);
  ASSERT_EQ(a->parent(), nullptr);
  EXPECT_EQ(pool->_ChooseEffect({-4, 1, 0}), a);
  EXPECT_EQ(a->transform().position(), (Vec3{-4, 1, 0}));
  EXPECT_TRUE(a->activeInHierarchy());

  w.runtime().destroy(a);
  EXPECT_EQ(pool->_ChooseEffect({}), pool->objectsPool[1].get()) << "a slot being destroyed is not free";
  // The destroyed object is gone after the step, and its slot then reads null.
  w.step();
  EXPECT_EQ(pool->objectsPool[0].get(), nullptr);
  pool->objectsPool[1]->setActive(false);
  EXPECT_EQ(pool->_ChooseEffect({}), pool->objectsPool[1].get());
  // The null slot is not refilled, so a pool of two is now a pool of one and the second request is
  // dropped.
  EXPECT_EQ(pool->_ChooseEffect({}), nullptr);
}

TEST(EffectPool, ACopyFreesItselfWhenItsParticlesHaveStopped) {
  TestWorld w;
  CreateObjectPooling* pool = makePool(w, "fx/HitBurst", 2);
  // Fetched while the copy is still inactive and kept for the whole test, as the copy is reused
  // and not replaced.
  auto* particles = pool->objectsPool[0]->getComponent<ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(particles->particleCount(), 0u) << "made switched off, with nothing left over";

  SceneObject* copy = pool->_ChooseEffect({2, 1, 0});
  w.step();
  ASSERT_TRUE(copy->activeSelf());
  EXPECT_GT(particles->particleCount(), 0u);
  // Frozen time freezes the particles, so the copy stays in use.
  w.setTimeScale(0);
  w.advanceRealTime(3.0);
  EXPECT_TRUE(copy->activeSelf());
  w.setTimeScale(1);
  int frames = 0;
  // The limit of 600 only keeps a copy that never stops from hanging the test; the bound that
  // matters is the 60 checked below.
  while (copy->activeSelf() && frames < 600) {
    w.step();
    ++frames;
  }
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_LT(frames, 60) << "a hit burst should be over within a second";
  EXPECT_EQ(particles->particleCount(), 0u);

  // Free again although detached: the next request takes it, from index 0.
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(pool->_ChooseEffect({-3, 0, 0}), copy);
  w.step();
  ASSERT_GT(particles->particleCount(), 0u);
  // The first use was at (2, 1), about 5.1 units from (-3, 0), so a particle left over from it
  // would fail the 1.5 limit.
  for (auto& p : particles->particles()) EXPECT_LT(Vec2::distance(p.position, {-3, 0}), 1.5f);

  // Switched off early (as at a scene change), a copy keeps no particles for its next use.
  copy->setActive(false);
  // Checked without a step: the particles must be cleared by the switch itself, as an inactive
  // copy gets no further chance to do it.
  EXPECT_EQ(particles->particleCount(), 0u);
}

TEST(EffectPool, ManagersPublishThemselvesAndShowFromTheirPool) {
  TestWorld w;
  auto* burst = w.create("Burst")->addComponent<HiAManScript>();
  auto* death = w.create("Death")->addComponent<HitBMan>();
  auto* deathRing = w.create("DeathRing")->addComponent<HitCircleBMan>();
  // Published at creation.
  EXPECT_EQ(HiAManScript::Instance, burst);
  EXPECT_EQ(HitBMan::Instance, death);
  EXPECT_EQ(HitCircleBMan::Instance, deathRing);
  auto* ring = w.create("Ring")->addComponent<HitCircleManager>();
  // Instance is static and shared by all tests in the process, so this also needs earlier worlds
  // to have left it null.
  EXPECT_EQ(HitCircleManager::Instance, nullptr) << "published on its first frame";
  w.step();
  EXPECT_EQ(HitCircleManager::Instance, ring);

  // The four managers share one pool, so their requests fill slots 0 to 3 in the order of the
  // calls. There is no step in between that could free a copy and upset that order.
  CreateObjectPooling* pool = makePool(w, "fx/HitBurst", 5);
  burst->ob = pool;
  death->ob = pool;
  deathRing->ob = pool;
  ring->ob = pool;
  burst->play({1, 0, 0});
  death->play({2, 0, 0});
  deathRing->play({3, 0, 0});
  ring->playHit({4, 0, 0});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool->objectsPool[i]->transform().position(), (Vec3{float(i + 1), 0, 0}));
  EXPECT_FALSE(pool->objectsPool[4]->activeSelf());

  // A manager without a pool shows nothing and does not fail.
  auto* bare = w.create("Bare")->addComponent<HiAManScript>();
  bare->play({});
  EXPECT_EQ(HiAManScript::Instance, bare) << "the manager made last is the one published";

  // Destroying a manager that is no longer published leaves the newer one in place.
  w.runtime().destroy(&burst->object());
  // The ring manager is still the published one, so destroying it must clear Instance, whereas the
  // burst manager was replaced by the bare one and must not touch it.
  w.runtime().destroy(&ring->object());
  w.step();
  EXPECT_EQ(HiAManScript::Instance, bare);
  EXPECT_EQ(HitCircleManager::Instance, nullptr);
}

TEST(EffectPool, SmokeKeepsADistanceOfMoreThanOneFromThePreviousSmoke) {
  TestWorld w;
  auto* smoke = w.create("Smoke")->addComponent<HitSmokeManager>();
  // Eight slots for three accepted requests, so a refusal here comes from the distance rule and
  // not from a full pool.
  smoke->ob = makePool(w, "fx/BlockSmoke", 8);
  w.step();
  ASSERT_EQ(HitSmokeManager::Instance, smoke);
  struct Case {
    Vec3 pos;
    bool shown;
  };
  // The distance is measured from the last smoke shown, not from the last one asked for. With {5,
  // 0, 0} shown and {6, 0, 0} refused, {6.01f, 0, 0} is 1.01 from the former and passes; measured
  // from the refused point it would be 0.01 and fail.
  const std::vector<Case> cases = {
      {{0.5f, 0, 0}, false},  // within 1.0 of the origin, where the last smoke is taken to be
      {{5, 0, 0}, true},
      {{5.5f, 0, 0}, false},
      {{6, 0, 0}, false},     // exactly 1.0 away is still too close
      {{6.01f, 0, 0}, true},
      {{6.01f, 1.2f, 0}, true},
  };
  int shown = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    smoke->playEffect(cases[i].pos);
    if (cases[i].shown) {
      ++shown;
      EXPECT_EQ(smoke->posLate, cases[i].pos);
      // Shown smokes take slots in order, so the newest sits at index shown - 1.
      EXPECT_EQ(smoke->ob->objectsPool[shown - 1]->transform().position(), cases[i].pos);
    }
    const std::vector<bool> now = busy(smoke->ob->objectsPool);
    // No step runs inside the loop, so earlier smokes are still active and the busy count equals
    // the number shown so far.
    EXPECT_EQ(std::count(now.begin(), now.end(), true), shown);
  }
}

// Unlike makePool, this sets the fields on an object already in the world. The copies are there
// after the first step, so the step has to come after pref and maxNum are set.
template <class Pool>
Pool* makeTexts(TestWorld& w, int size) {
  auto* pool = w.create("Texts")->addComponent<Pool>();
  pool->pref = "fx/TextSkill";
  pool->maxNum = size;
  w.step();
  return pool;
}

TEST(TextPool, TextsStackBySlotAndAFullPoolDropsTheRequest) {
  TestWorld w;
  auto* texts = makeTexts<SkillTextManager>(w, 3);
  ASSERT_EQ(SkillTextManager::Instance, texts);
  ASSERT_EQ(texts->Gos.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts->Gos[i]->name, "TextSkill" + std::to_string(i));
    EXPECT_FALSE(texts->Gos[i]->activeSelf());
    EXPECT_EQ(texts->Gos[i]->parent(), &texts->object());
  }

  // The z of 7 is passed in on purpose, to show below that the depth of the request is not kept.
  EXPECT_EQ(texts->playEffect({2, 3, 7}, "HEAD PUNCH"), texts->Gos[0].get());
  EXPECT_EQ(texts->playEffect({2, 3, 7}, "ARM KICK"), texts->Gos[1].get());
  texts->Gos[0]->setActive(false);
  // Slot 0 is free again, so the next text goes there, with no offset.
  EXPECT_EQ(texts->playEffect({-1, 0, 0}, "LEG PUNCH"), texts->Gos[0].get());
  EXPECT_EQ(texts->Gos[0]->transform().position(), (Vec3{-1, 0, 0}));
  // Copies 0 and 1 busy: the next is placed 1.0 below the requested point, at depth 0.
  EXPECT_EQ(texts->playEffect({2, 3, 7}, "BODY SWORD"), texts->Gos[2].get());
  EXPECT_EQ(texts->Gos[2]->transform().position(), (Vec3{2, 2, 0}));
  EXPECT_EQ(texts->Gos[2]->getComponent<TitleSkillEffect>()->shown, "BODY SWORD");

  EXPECT_EQ(texts->playEffect({0, 0, 0}, "dropped"), nullptr);
  // The refused words must not overwrite a text that is still being shown.
  for (auto& g : texts->Gos) EXPECT_NE(g->getComponent<TitleSkillEffect>()->shown, "dropped");
}

TEST(TextPool, ATextLastsOneSecondOfScaledTime) {
  TestWorld w;
  auto* coins = makeTexts<TextCoinManager>(w, 2);
  ASSERT_EQ(TextCoinManager::Instance, coins);
  SceneObject* copy = coins->playEffect({}, "30");
  ASSERT_NE(copy, nullptr);
  w.advanceRealTime(0.9);
  EXPECT_TRUE(copy->activeSelf());
  // 0.9 + 0.15 = 1.05 seconds, just past the one second a text lasts.
  w.advanceRealTime(0.15);
  EXPECT_FALSE(copy->activeSelf());

  // In slow motion the same text stays up for many real seconds.
  w.setTimeScale(0.05f);
  copy = coins->playEffect({}, "10");
  // At a scale of 0.05, 10 real seconds are 0.5 scaled seconds and the text stays; 10.5 more make
  // 1.025 and it ends.
  w.advanceRealTime(10.0);
  EXPECT_TRUE(copy->activeSelf());
  w.advanceRealTime(10.5);
  EXPECT_FALSE(copy->activeSelf());
  // A reused copy shows its new text for a full second again.
  w.setTimeScale(1.0f);
  // The time used up by the previous text must not count against this one, or the copy would be
  // gone before the half second below is over.
  EXPECT_EQ(coins->playEffect({}, "20"), copy);
  EXPECT_EQ(copy->getComponent<TitleSkillEffect>()->shown, "20");
  w.advanceRealTime(0.5);
  EXPECT_TRUE(copy->activeSelf());
}

}  // namespace
}  // namespace tb::test
