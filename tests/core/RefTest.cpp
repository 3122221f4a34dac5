#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

class Marker : public Behaviour {};

}  // namespace

// A life token is made on the first Ref, so Refs made before and after it, and copies of
// them, must all see the same death.
TEST(Ref, EveryRefToATargetReadsNullOnceItIsDestroyed) {
  test::TestWorld w;
  SceneObject* kept = w.create("Kept");
  SceneObject* doomed = w.create("Doomed");
  Marker* marker = doomed->addComponent<Marker>();

  Ref<SceneObject> first = doomed;
  Ref<SceneObject> second = doomed;
  Ref<SceneObject> copy = first;
  Ref<Marker> toMarker = marker;
  Ref<Component> widened = toMarker;
  Ref<SceneObject> toKept = kept;
  Ref<SceneObject> none = nullptr;
  EXPECT_EQ(first.get(), doomed);
  EXPECT_EQ(second.get(), doomed);
  EXPECT_EQ(widened.get(), marker);
  EXPECT_FALSE(none);

  w.runtime().destroy(doomed);
  w.step();
  Ref<SceneObject> afterwards = second;
  for (const Ref<SceneObject>* r : {&first, &second, &copy, &afterwards}) EXPECT_EQ(r->get(), nullptr);
  EXPECT_EQ(toMarker.get(), nullptr);
  EXPECT_EQ(widened.get(), nullptr);
  EXPECT_EQ(toKept.get(), kept) << "another object's Refs stay";
}
