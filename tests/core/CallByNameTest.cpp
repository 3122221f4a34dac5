/*
 * Checks calling a component's methods by their registered names, at once or after a delay.
 * Receiver records what reaches it, and its registration ties each name to a method taking
 * nothing, a text, a whole number or a number. The tests send through the object with sendMessage,
 * where the effect shows in Receiver's fields, and through the component with call, which also
 * returns a result to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Registry.h"
#include "tests/support/TestWorld.h"

using namespace tb;

namespace {

class Receiver : public Behaviour {
 public:
  int rewards = 0;
  std::string text;
  int count = 0;
  float scale = 0;
  void Reward() { ++rewards; }
  void Event(const std::string& t) { text = t; }
  void Count(int n) { count = n; }
  void Scale(float s) { scale = s; }
};

}  // namespace

// Calls find a method by the string given here, so a method left out of this list would be
// answered with NoSuchMethod.
TB_COMPONENT(Receiver) {
  type.method("Reward", &Receiver::Reward)
      .method("Event", &Receiver::Event)
      .method("Count", &Receiver::Count)
      .method("Scale", &Receiver::Scale);
}

namespace {

TEST(CallByName, CarriesOneTextWholeNumberOrNumber) {
  test::TestWorld world;
  test::LogCapture log;
  SceneObject* o = world.create("Button");
  auto* r = o->addComponent<Receiver>();
  o->sendMessage("Event", std::string("REWARDAPPROVEDINFO|100"));
  o->sendMessage("Count", 3);
  o->sendMessage("Scale", 2.5f);
  EXPECT_EQ(r->text, "REWARDAPPROVEDINFO|100");
  EXPECT_EQ(r->count, 3);
  EXPECT_FLOAT_EQ(r->scale, 2.5f);
  // The int 4 is widened for the float parameter. The conversion is not a general one: a text for
  // Count is refused below.
  EXPECT_EQ(r->call("Scale", 4), CallResult::Called) << "a whole number reaches a method taking a number";
  EXPECT_FLOAT_EQ(r->scale, 4.0f);
  EXPECT_EQ(r->call("Reward"), CallResult::Called);
  EXPECT_EQ(r->rewards, 1);

  // Wrong kind, no argument and one argument too many are all refused before the method runs,
  // which is why count stays 3 and rewards stays 1.
  EXPECT_EQ(r->call("Count", std::string("three")), CallResult::WrongArgument);
  EXPECT_EQ(r->call("Event"), CallResult::WrongArgument);
  EXPECT_EQ(r->call("Reward", 1), CallResult::WrongArgument);
  EXPECT_EQ(r->count, 3);
  EXPECT_EQ(r->rewards, 1);
  EXPECT_TRUE(log.contains("Receiver.Count takes a whole number, not a text; not called on \"/Button\""));
  EXPECT_EQ(r->call("Missing"), CallResult::NoSuchMethod);
}

TEST(CallByName, ReachesDisabledBehavioursAndInactiveObjectsButNotDestroyedOnes) {
  test::TestWorld world;
  struct Case {
    const char* name;
    void (*prepare)(SceneObject&, Receiver&);
    int expected;
  };
  const Case cases[] = {
      {"enabled and active", [](SceneObject&, Receiver&) {}, 2},
      {"behaviour disabled", [](SceneObject&, Receiver& r) { r.setEnabled(false); }, 2},
      {"object inactive", [](SceneObject& o, Receiver&) { o.setActive(false); }, 2},
      {"component destroyed", [](SceneObject&, Receiver& r) { r.object().runtime().destroy(&r); }, 0},
  };
  for (const Case& k : cases) {
    SceneObject* o = world.create(k.name);
    auto* r = o->addComponent<Receiver>();
    // The delayed call is set up before the state changes, so each row tests a call already
    // waiting as well as a message sent afterwards: 1 + 1 gives the expected 2.
    r->invoke("Reward", 0.1f);
    k.prepare(*o, *r);
    o->sendMessage("Reward");
    if (k.expected == 0) continue;  // freed at the end of the frame
    world.step(10);
    EXPECT_EQ(r->rewards, k.expected) << k.name << ": the message and the delayed call both arrive";
  }
  SceneObject* o = world.create("Doomed");
  auto* r = o->addComponent<Receiver>();
  r->invoke("Reward", 0.1f);
  // After the step r may no longer be read, since the component is freed at the end of the frame;
  // the Ref can still be asked whether it is there.
  Ref<Receiver> ref(r);
  world.runtime().destroy(r);
  o->sendMessage("Reward");
  EXPECT_EQ(r->rewards, 0) << "a component waiting for removal hears no message";
  world.step(10);
  EXPECT_FALSE(ref) << "and its delayed call went with it";
}

}  // namespace
