#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "tests/support/ContentDir.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TestWorld.h"

using namespace tb;
namespace fs = std::filesystem;

namespace {

enum class Kind { Slow, Fast };

class Probe : public Behaviour {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Kind kind = Kind::Slow;
  Ref<SceneObject> target;
  Ref<Probe> other;
  int awakeSawTarget = -1;
  void awake() override { awakeSawTarget = target ? 1 : 0; }
};

}  // namespace

TB_ENUM_NAMES(Kind, "Slow", "Fast");

TB_COMPONENT(Probe) {
  type.field("speed", &Probe::speed)
      .field("count", &Probe::count)
      .field("flag", &Probe::flag)
      .field("label", &Probe::label)
      .field("kind", &Probe::kind)
      .field("target", &Probe::target)
      .field("other", &Probe::other);
}

namespace {

using test::ContentDir;
using test::runBinary;

TEST(ContentLoader, BuildsTemplatesWithOverridesAndReferences) {
  ContentDir c;
  c.write("resources/fighters/Dummy.json", R"({
    "name": "Dummy", "tag": "Enemy", "layer": "Player1",
    "components": [{"type": "Probe", "speed": 2, "target": "@/Body"}],
    "children": [{"name": "Body", "position": [1, 0],
                  "components": [{"type": "Probe", "other": "@..#Probe", "kind": "Fast"}]}]
  })");
  c.write("scenes/Main.json", R"({"objects": [
    {"name": "A", "template": "fighters/Dummy", "position": [5, 0],
     "components": [{"type": "Probe", "count": 3}],
     "children": [{"name": "Body", "components": [{"type": "Probe", "label": "over"}]}, {"name": "Extra"},
                  {"name": "Extra", "position": [0, 2]}]},
    {"name": "B", "components": [{"type": "Probe", "target": "@/A/Body", "flag": true}]}
  ]})");
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  ASSERT_TRUE(world.runtime().loadSceneNow("Main"));
  SceneObject* a = world.runtime().find("/A");
  ASSERT_NE(a, nullptr);
  auto* pa = a->getComponent<Probe>();
  EXPECT_EQ(a->tag, "Enemy");
  EXPECT_EQ(a->layer(), 1);
  EXPECT_EQ(pa->speed, 2);
  EXPECT_EQ(pa->count, 3);
  EXPECT_EQ(pa->awakeSawTarget, 1) << "references are bound before awake";
  SceneObject* body = a->findChild("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(pa->target.get(), body);
  EXPECT_NEAR(body->transform().position().x, 6, 1e-5);
  auto* pb = body->getComponent<Probe>();
  EXPECT_EQ(pb->kind, Kind::Fast);
  EXPECT_EQ(pb->label, "over");
  EXPECT_EQ(pb->other.get(), pa);
  EXPECT_NE(a->findChild("Extra"), nullptr);
  EXPECT_EQ(a->transform().childCount(), 3) << "two new children of one name stay two objects";
  auto* b = world.runtime().find("/B")->getComponent<Probe>();
  EXPECT_EQ(b->target.get(), body);
  EXPECT_TRUE(b->flag);

  SceneObject* copy = world.runtime().instantiate("fighters/Dummy", {0, -3, 0}, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getComponent<Probe>()->target.get(), copy->findChild("Body"));
}

struct BrokenCase {
  const char* name;
  const char* scene;    // content of scenes/Main.json
  const char* file;     // file the error must name
  const char* path;     // JSON path it must name
  const char* message;  // words it must contain
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, ReportsFileAndPathAndAddsNothing) {
  const BrokenCase& k = GetParam();
  ContentDir c;
  c.write("resources/Good.json", R"({"name": "Good", "components": [{"type": "Probe"}]})");
  c.write("resources/BadField.json", R"({"name": "Bad", "components": [{"type": "Probe", "speed": "fast"}]})");
  c.write("scenes/Main.json", k.scene);
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  world.create("Existing");
  std::vector<SceneObject*> roots;
  EXPECT_FALSE(loader.buildScene("Main", world.runtime(), roots, errors));
  ASSERT_FALSE(errors.empty());
  const ContentError& e = errors.front();
  EXPECT_NE(e.file.find(k.file), std::string::npos) << e.text();
  EXPECT_EQ(e.jsonPath, k.path) << e.text();
  EXPECT_NE(e.message.find(k.message), std::string::npos) << e.text();
  EXPECT_EQ(world.runtime().objectCount(), 1u) << "a failed build leaves nothing behind";
  EXPECT_FALSE(world.runtime().loadSceneNow("Main"));
  EXPECT_NE(world.runtime().find("Existing"), nullptr) << "the current scene stays";
}

INSTANTIATE_TEST_SUITE_P(
    Core, BrokenContent,
    ::testing::Values(
        BrokenCase{"UnknownType", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                   "scenes/Main.json", "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BrokenCase{"UnknownField", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "sped": 1}]}]})",
                   "scenes/Main.json", "/objects/0/components/0/sped", "unknown field \"sped\" of Probe"},
        BrokenCase{"WrongValueType",
                   R"({"objects": [{"name": "X"}, {"name": "Y", "components": [{"type": "Probe", "count": 1.5}]}]})",
                   "scenes/Main.json", "/objects/1/components/0/count", "expected a whole number"},
        BrokenCase{"BadEnumName",
                   R"({"objects": [{"name": "X", "components": [{"type": "Probe", "kind": "Medium"}]}]})",
                   "scenes/Main.json", "/objects/0/components/0/kind", "one of: Slow, Fast"},
        BrokenCase{"BrokenReference",
                   R"({"objects": [{"name": "X", "components": [{"type": "Probe", "target": "@/Nobody"}]}]})",
                   "scenes/Main.json", "/objects/0/components/0/target", "broken reference \"@/Nobody\""},
        BrokenCase{"ReferenceToWrongType",
                   R"({"objects": [{"name": "X", "components": [{"type": "Probe", "other": "@/Y"}]}, {"name": "Y"}]})",
                   "scenes/Main.json", "/objects/0/components/0/other", "has no component"},
        BrokenCase{"MissingTemplate", R"({"objects": [{"name": "X", "children": [{"template": "Gone"}]}]})",
                   "scenes/Main.json", "/objects/0/children/0/template", "missing template \"Gone\""},
        BrokenCase{"ErrorInsideTemplate", R"({"objects": [{"template": "BadField"}]})", "resources/BadField.json",
                   "/components/0/speed", "expected a number"},
        BrokenCase{"UnknownLayer", R"({"objects": [{"name": "X", "layer": "Lava"}]})", "scenes/Main.json",
                   "/objects/0/layer", "unknown layer \"Lava\""},
        BrokenCase{"UnknownObjectKey", R"({"objects": [{"name": "X", "postion": [0, 0]}]})", "scenes/Main.json",
                   "/objects/0/postion", "unknown field \"postion\""},
        BrokenCase{"InvalidJson", R"({"objects": [{"name": "X",]})", "scenes/Main.json", "", "invalid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckContent, PassesOnRepositoryContentAndListsEveryErrorOfABrokenCopy) {
  int code = -1;
  std::string out = runBinary("--check-content", code);
  EXPECT_EQ(code, 0) << out;

  ContentDir c;
  fs::copy(fs::path(TB_SOURCE_DIR) / "content", c.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  c.write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  c.write("resources/AlsoBroken.json", R"({"name": "Y", "tag": 7})");
  out = runBinary("--check-content --content " + c.dir().string(), code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("scenes/Broken.json: /objects/0/components/0/type: unknown component type"), std::string::npos)
      << out;
  EXPECT_NE(out.find("resources/AlsoBroken.json: /tag: expected a string"), std::string::npos) << out;
}

TEST(Headless, PrintsOneSummaryLineAndRepeatsExactly) {
  int code = -1;
  std::string out = runBinary("--headless --scene Start --seconds 2 --log-level error", code);
  ASSERT_EQ(code, 0) << out;
  std::string trimmed = out.substr(0, out.find_last_not_of('\n') + 1);
  auto j = nlohmann::json::parse(trimmed.substr(trimmed.rfind('\n') + 1));
  EXPECT_EQ(j["scene"], "Start");
  EXPECT_EQ(j["frames"], 120);
  EXPECT_DOUBLE_EQ(j["realSeconds"].get<double>(), 2.0);
  std::string again = runBinary("--headless --scene Start --seconds 2 --log-level error", code);
  EXPECT_EQ(out, again);
  out = runBinary("--headless --seconds 0.5 --log-level error", code);
  EXPECT_NE(out.find("\"scene\":\"Start\""), std::string::npos) << "the first scene hands over to Start: " << out;
}

}  // namespace
