#include <gtest/gtest.h>

#include <utility>

#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

// A second base that is not a component, like Fadable: reaching it moves the pointer.
struct Glow {
  virtual ~Glow() = default;
  float glow = 0.5f;
};
struct Shape : Behaviour {};
struct Circle : Shape {
  float radius = 1;
};
struct GlowingCircle : Circle, Glow {};
struct Plain : Behaviour {};
struct Lamp : Glow, Behaviour {};  // the component base is not the first one

// Many types, so the remembered pairs crowd the table and some probes run long.
template <int N>
struct Many : Behaviour {};

template <class T>
void expectSameAsDynamicCast(Component* c) {
  T* want = dynamic_cast<T*>(c);
  EXPECT_EQ(componentCast<T>(c), want) << typeid(*c).name() << " as " << typeid(T).name();
  EXPECT_EQ(componentCast<T>(c), want) << "remembered: " << typeid(*c).name() << " as " << typeid(T).name();
}

template <class... Ts>
void expectEveryTarget(Component* c) {
  (expectSameAsDynamicCast<Ts>(c), ...);
  (expectSameAsDynamicCast<const Ts>(c), ...);
}

template <int... N>
void addMany(SceneObject& o, std::integer_sequence<int, N...>) {
  (o.addComponent<Many<N>>(), ...);
}

}  // namespace

TEST(ComponentCast, AgreesWithDynamicCastForEveryPairOnEveryInstance) {
  test::TestWorld w;
  // Two objects of each type: the remembered move must fit a second instance at another address.
  for (const char* name : {"first", "second"}) {
    SceneObject* o = w.create(name);
    o->addComponent<Plain>();
    o->addComponent<Circle>();
    o->addComponent<GlowingCircle>();
    o->addComponent<Lamp>();
    addMany(*o, std::make_integer_sequence<int, 96>{});
    for (auto& c : o->components())
      expectEveryTarget<Component, Behaviour, Shape, Circle, GlowingCircle, Glow, Plain, Lamp, Many<0>, Many<95>>(c.get());
  }
}

TEST(ComponentCast, LookupsFindTheRightSubobject) {
  test::TestWorld w;
  SceneObject* o = w.create("o");
  o->addComponent<Plain>();
  auto* lamp = o->addComponent<Lamp>();
  auto* glowing = o->addComponent<GlowingCircle>();
  EXPECT_EQ(o->getComponent<Glow>(), static_cast<Glow*>(lamp));
  EXPECT_EQ(o->getComponent<Glow>()->glow, 0.5f);
  EXPECT_EQ(o->getComponent<Shape>(), static_cast<Shape*>(glowing));
  EXPECT_EQ(o->getComponents<Glow>(), (std::vector<Glow*>{lamp, glowing}));
  w.runtime().destroy(lamp);
  EXPECT_EQ(o->getComponent<Glow>(), static_cast<Glow*>(glowing));  // a destroyed one is skipped at once
}
