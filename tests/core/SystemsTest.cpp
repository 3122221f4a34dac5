/*
 * Checks the order in which a Runtime destroys its systems, by letting their destructors write to
 * gGone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/System.h"

using namespace tb;

namespace {

std::vector<std::string> gGone;

struct Named : System {
  explicit Named(std::string n) : name(std::move(n)) {}
  ~Named() override { gGone.push_back(name); }
  std::string name;
};

// Reaches back to a system added before it while it goes, as the replay recorder does.
struct Dependent : System {
  explicit Dependent(Runtime& r) : runtime(r) {}
  // Runs while the runtime is itself being destroyed, so the lookup works only if earlier systems
  // are still registered.
  ~Dependent() override { gGone.push_back(runtime.system<Named>() ? "dependent saw named" : "dependent saw nothing"); }
  Runtime& runtime;
};

}  // namespace

TEST(Systems, GoLastAddedFirstAndEachStillFindsTheOnesBeforeIt) {
  gGone.clear();
  {
    // The inner scope ends the runtime's life, so gGone is complete before it is compared.
    Runtime runtime;
    runtime.addSystem(std::make_unique<Named>("first"));
    runtime.addSystem(std::make_unique<Dependent>(runtime));
    runtime.addSystem(std::make_unique<Named>("last"));
  }
  EXPECT_EQ(gGone, (std::vector<std::string>{"last", "dependent saw named", "first"}));
}
