/*
 * Checks which objects get a new treeStamp when the object tree changes. A fixture builds a small
 * tree, and the test notes the stamps, applies one change and lists the watched objects whose
 * stamp differs. The cases run in order on the same tree, so each starts from what the ones before
 * it left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Tween.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

// Root -> A -> A1, A2 and Root -> B.
class TreeStampTest : public ::testing::Test {
 protected:
  TestWorld world;
  SceneObject* root = world.create("Root");
  SceneObject* a = world.create("A", root);
  SceneObject* a1 = world.create("A1", a);
  SceneObject* a2 = world.create("A2", a);
  SceneObject* b = world.create("B", root);
  // Read through raw pointers after each change, so an object must leave this list before its
  // stamps are compared once it is freed. The order here is also the order of names in the
  // expected strings.
  std::vector<SceneObject*> watched{root, a, a1, a2, b};

  std::map<const SceneObject*, uint64_t> stamps() const {
    std::map<const SceneObject*, uint64_t> out;
    for (SceneObject* o : watched) out[o] = o->treeStamp();
    return out;
  }
  // The names of the watched objects whose stamp differs from `before`.
  std::string changedSince(const std::map<const SceneObject*, uint64_t>& before) const {
    std::string out;
    for (SceneObject* o : watched)
      if (o->treeStamp() != before.at(o)) out += (out.empty() ? "" : " ") + o->name;
    return out;
  }
};

// Each change of shape renews the stamp of the object it happens on and of every ancestor,
// and of nothing beside them; changes of pose, names or enabled flags leave every stamp alone.
TEST_F(TreeStampTest, ShapeChangesRenewTheStampsOnTheWayToTheRootOnly) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* changed;
  };
  // Shared by the cases through capture: one case sets it and a later one destroys or disables
  // that component.
  Tween* tween = nullptr;
  const Case cases[] = {
      {"deactivated", [&] { a1->setActive(false); }, "Root A A1"},
      {"activated again", [&] { a1->setActive(true); }, "Root A A1"},
      {"a child deactivated below an inactive parent",
       [&] {
         // Two changes in one case: the first renews A and Root, the second also A2 although its
         // parent is already inactive. A1 is left out.
         a->setActive(false);
         a2->setActive(false);
       },
       "Root A A1 A2"},
      {"the parent active again", [&] { a->setActive(true); }, "Root A A1"},
      {"a component added", [&] { tween = a1->addComponent<Tween>(); }, "Root A A1"},
      {"a component marked destroyed", [&] { world.runtime().destroy(tween); }, "Root A A1"},
      {"the component removed at the frame's end", [&] { world.step(); }, "Root A A1"},
      {"a child created", [&] { world.create("A3", a2); }, "Root A A2"},
      {"a child moved among its siblings", [&] { a2->transform().setSiblingIndex(0); }, "Root A"},
      {"a child moved to another parent", [&] { a1->transform().setParent(&b->transform()); }, "Root A A1 B"},
      {"an object destroyed", [&] { world.runtime().destroy(a2); }, "Root A A2"},
      {"the object freed at the frame's end",
       [&] {
         // The step frees A2, and changedSince would otherwise read it afterwards.
         std::erase(watched, a2);
         world.step();
       },
       "Root A"},
      {"a behaviour added", [&] { tween = b->addComponent<Tween>(); }, "Root B"},
      {"only pose, names and enabled flags",
       [&] {
         // A1 sits below B by now, so a stamp wrongly renewed here would show on B and Root too.
         a1->transform().setLocalPosition({1, 2, 0});
         b->transform().setLocalRotation(30);
         a1->name = "Renamed";
         tween->setEnabled(false);
         world.step();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, so earlier changes do not count.
    const auto before = stamps();
    c.change();
    EXPECT_EQ(changedSince(before), c.changed);
  }
}

}  // namespace
}  // namespace tb::test
