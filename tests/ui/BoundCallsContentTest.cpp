#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/core/Runtime.h"
#include "tests/support/ContentDir.h"

namespace tb::test {
namespace {

// A button's click list in content: the targets resolve once the whole tree is built, and a
// broken call is reported where it is written, down to its place in the list.
TEST(BoundCallsContent, BrokenCallsAreReportedAtTheirPlaceInTheList) {
  ContentDir c;
  c.write("scenes/Main.json", R"({"objects": [
    {"name": "Speaker", "components": [{"type": "AudioSource"}]},
    {"name": "Panel", "children": [{"name": "Go", "components": [{"type": "Button", "onClick": [
      {"target": "@/Speaker", "method": "play"},
      {"target": "@/Nobody", "method": "play"},
      {"target": "@/Speaker", "method": "fly"}]}]}]}]})");
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  Runtime runtime;
  std::vector<SceneObject*> roots;
  EXPECT_FALSE(loader.buildScene("Main", runtime, roots, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].jsonPath, "/objects/1/children/0/components/0/onClick/1");
  EXPECT_EQ(errors[0].message, "broken reference \"@/Nobody\": no object at that path");
  EXPECT_EQ(errors[1].jsonPath, "/objects/1/children/0/components/0/onClick/2");
  EXPECT_NE(errors[1].message.find("has a method \"fly\""), std::string::npos) << errors[1].message;
  EXPECT_EQ(runtime.objectCount(), 0u);
}

}  // namespace
}  // namespace tb::test
