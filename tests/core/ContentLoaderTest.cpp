/*
 * Tests how JSON scenes and templates become live objects, and how bad content is refused. Most
 * tests write small files into a content folder of their own, point a loader at it, then build a
 * scene and look either at the objects or at the first error's file, JSON path and words. They
 * call init before building, and hand the loader to the runtime with setContent before loading
 * scenes or instantiating templates by name. Failed builds must leave the runtime as it was. The
 * last tests start the real program and judge its exit code and output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/ContentDir.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TestWorld.h"

using namespace tb;
namespace fs = std::filesystem;

namespace {

enum class Kind { Slow, Fast };

// Has fields of several kinds, so content can exercise numbers, flags, text, enum names and
// references to objects and components. Content reaches it as the component type Probe.
class Probe : public Behaviour {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Kind kind = Kind::Slow;
  Ref<SceneObject> target;
  Ref<Probe> other;
  // Stays -1 if awake never ran; 0 means it ran with target still empty, 1 with target bound. It
  // isn't registered below, so content can't set it.
  int awakeSawTarget = -1;
  void awake() override { awakeSawTarget = target ? 1 : 0; }
};

}  // namespace

TB_ENUM_NAMES(Kind, "Slow", "Fast");

// Apart from type, a Probe's JSON keys must be among these registered names; the case with sped
// relies on any other being refused.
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

// A test world whose runtime reads its scenes and templates from `dir`.
struct ContentWorld {
  // EXPECT is used because ASSERT returns from the function, which a constructor doesn't allow.
  explicit ContentWorld(const fs::path& dir) : loader(dir) {
    std::vector<ContentError> errors;
    EXPECT_TRUE(loader.init(errors));
    world.runtime().setContent(&loader);
  }
  test::TestWorld world;
  ContentLoader loader;
};

TEST(ContentLoader, BuildsTemplatesWithOverridesAndReferences) {
  ContentDir c;
  // In a template a reference starting with @/ is looked up from the template's own root, so
  // @/Body is this object's child. @.. climbs to the parent, and #Probe picks the component there.
  c.write("resources/fighters/Dummy.json", R"({
    "name": "Dummy", "tag": "Enemy", "layer": "Player1",
    "components": [{"type": "Probe", "speed": 2, "target": "@/Body"}],
    "children": [{"name": "Body", "position": [1, 0],
                  "components": [{"type": "Probe", "other": "@..#Probe", "kind": "Fast"}]}]
  })");
  // Overrides join what the template has: a component is matched by its type and a child by its
  // name. A's Probe gets count 3 and keeps speed 2, and Body gets a label and keeps Fast. A name
  // the template lacks adds a child, so A ends with Body and two Extras.
  c.write("scenes/Main.json", R"({"objects": [
    {"name": "A", "template": "fighters/Dummy", "position": [5, 0],
     "components": [{"type": "Probe", "count": 3}],
     "children": [{"name": "Body", "components": [{"type": "Probe", "label": "over"}]}, {"name": "Extra"},
                  {"name": "Extra", "position": [0, 2]}]},
    {"name": "B", "components": [{"type": "Probe", "target": "@/A/Body", "flag": true}]}
  ]})");
  ContentWorld w(c.dir());
  test::TestWorld& world = w.world;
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
  // In a scene @/ starts from the scene's roots, so B reaches into an object built from a
  // template.
  EXPECT_EQ(b->target.get(), body);
  EXPECT_TRUE(b->flag);

  SceneObject* copy = world.runtime().instantiate("fighters/Dummy", {0, -3, 0}, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  // The copy's reference leads to its own Body, not to the Body of A, though both come from one
  // template.
  EXPECT_EQ(copy->getComponent<Probe>()->target.get(), copy->findChild("Body"));
}

// A template is merged once and shared by every use: what one use overrides must not reach
// the next use or a later instantiate, and an override's error names where it was written.
TEST(ContentLoader, EachUseOfATemplateStartsFromTheTemplateItself) {
  ContentDir c;
  c.write("resources/T.json", R"({
    "name": "T", "components": [{"type": "Probe", "speed": 2}],
    "children": [{"name": "Body", "components": [{"type": "Probe", "kind": "Fast"}]}]
  })");
  // A comes first and overrides the template's speed, tag, label and children, so a change that
  // leaked into the shared merge would show in B.
  c.write("scenes/Main.json", R"({"objects": [
    {"name": "A", "template": "T", "components": [{"type": "Probe", "count": 3, "speed": 5}],
     "children": [{"name": "Body", "tag": "Enemy", "components": [{"type": "Probe", "label": "over"}]}, {"name": "Extra"}]},
    {"name": "B", "template": "T"}
  ]})");
  // The unknown layer is written in the scene's override, so the error has to name this scene and
  // not T.json.
  c.write("scenes/Bad.json", R"({"objects": [{"template": "T", "children": [{"name": "Body", "layer": "Lava"}]}]})");
  ContentWorld w(c.dir());
  test::TestWorld& world = w.world;
  ASSERT_TRUE(world.runtime().loadSceneNow("Main"));
  SceneObject* a = world.runtime().find("/A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getComponent<Probe>()->speed, 5);
  EXPECT_EQ(a->getComponent<Probe>()->count, 3);
  EXPECT_EQ(a->findChild("Body")->tag, "Enemy");
  EXPECT_EQ(a->findChild("Body")->getComponent<Probe>()->label, "over");
  EXPECT_EQ(a->transform().childCount(), 2);

  SceneObject* copy = world.runtime().instantiate("T", {0, 0, 0}, 0, nullptr);
  // B follows A in the same scene and the copy is made after the whole load, so between them they
  // cover both ways of using a template again.
  for (SceneObject* plain : {world.runtime().find("/B"), copy}) {
    ASSERT_NE(plain, nullptr);
    SCOPED_TRACE(plain->name);
    auto* p = plain->getComponent<Probe>();
    EXPECT_EQ(p->speed, 2);
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(plain->transform().childCount(), 1);
    SceneObject* body = plain->findChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->tag, "Untagged");
    EXPECT_EQ(body->getComponent<Probe>()->kind, Kind::Fast);
    EXPECT_EQ(body->getComponent<Probe>()->label, "");
  }

  std::vector<ContentError> errors;
  std::vector<SceneObject*> roots;
  EXPECT_FALSE(w.loader.buildScene("Bad", world.runtime(), roots, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].file.find("scenes/Bad.json"), std::string::npos) << errors[0].text();
  EXPECT_EQ(errors[0].jsonPath, "/objects/0/children/0/layer") << errors[0].text();
}

// One broken scene and the error it must give first; name becomes the last part of the test's
// name.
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
  // Broken on purpose, yet init still succeeds with it in the folder; it is reported once a scene
  // uses it, which only ErrorInsideTemplate does.
  c.write("resources/BadField.json", R"({"name": "Bad", "components": [{"type": "Probe", "speed": "fast"}]})");
  c.write("scenes/Main.json", k.scene);
  test::TestWorld world;
  ContentLoader loader(c.dir());
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  world.runtime().setContent(&loader);
  // An object already present shows that a failed build removes nothing as well as adding nothing.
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

// Paths count list items from 0: in WrongValueDeepInside the bad count sits in X's second child,
// its first child and that one's second component. An error written inside a template is given
// from the template file's own root, while one in an override is given from the scene. A file that
// can't be parsed has no tree to point into, so its path is empty. The last two cases split a
// number and a word with a space, which a parser that skips blanks inside tokens would wrongly
// accept.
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
        BrokenCase{"WrongValueDeepInside",
                   R"({"objects": [{"name": "X", "children": [{"name": "A"}, {"name": "B", "children": [{"name": "C",
                       "components": [{"type": "Probe"}, {"type": "Probe", "count": 1.5}]}]}]}]})",
                   "scenes/Main.json", "/objects/0/children/1/children/0/components/1/count", "expected a whole number"},
        BrokenCase{"WrongValueOverridingATemplate",
                   R"({"objects": [{"name": "X"}, {"template": "Good", "components": [{"type": "Probe", "count": 1.5}]}]})",
                   "scenes/Main.json", "/objects/1/components/0/count", "expected a whole number"},
        BrokenCase{"BrokenReferenceInAChildsTemplate",
                   R"({"objects": [{"name": "X", "children": [{"name": "A"}, {"template": "Good",
                       "components": [{"type": "Probe", "target": "@/Nobody"}]}]}]})",
                   "scenes/Main.json", "/objects/0/children/1/components/0/target", "broken reference \"@/Nobody\""},
        BrokenCase{"MissingTemplate", R"({"objects": [{"name": "X", "children": [{"template": "Gone"}]}]})",
                   "scenes/Main.json", "/objects/0/children/0/template", "missing template \"Gone\""},
        BrokenCase{"ErrorInsideTemplate", R"({"objects": [{"template": "BadField"}]})", "resources/BadField.json",
                   "/components/0/speed", "expected a number"},
        BrokenCase{"UnknownLayer", R"({"objects": [{"name": "X", "layer": "Lava"}]})", "scenes/Main.json",
                   "/objects/0/layer", "unknown layer \"Lava\""},
        BrokenCase{"UnknownObjectKey", R"({"objects": [{"name": "X", "postion": [0, 0]}]})", "scenes/Main.json",
                   "/objects/0/postion", "unknown field \"postion\""},
        BrokenCase{"InvalidJson", R"({"objects": [{"name": "X",]})", "scenes/Main.json", "", "invalid JSON"},
        BrokenCase{"InvalidJsonNamesItsLine", "{\"objects\": [\n  {\"name\": \"X\",]}", "scenes/Main.json", "",
                   "line 2"},
        BrokenCase{"NumbersApartAreNotOneNumber", R"({"objects": [{"name": "X", "position": [1 2]}]})",
                   "scenes/Main.json", "", "invalid JSON"},
        BrokenCase{"AWordApartIsNotAWord", R"({"objects": [{"name": "X", "active": tr ue}]})", "scenes/Main.json", "",
                   "invalid JSON"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Inputs that once aborted, hung or escaped the content folder, kept in tests/data/content
// (also the fuzz seed corpus): each is a scene that must fail with these words and nothing else.
TEST(ContentRegressions, EachKnownBadSceneFailsWithAContentError) {
  // Keyed by file name: the JSON path and some words of the first error. Nesting that is too deep
  // is reported with no path. In the template-passwd entry the NUL byte is expected as the four
  // visible characters \x00, so the message stays printable.
  const std::map<std::string, std::pair<const char*, const char*>> expected = {
      {"children-number.json", {"/objects/0/children/0", "expected an object"}},
      {"components-number.json", {"/objects/0/components", "expected a list of components"}},
      {"components-string.json", {"/objects/0/components/0", "expected {\"type\""}},
      {"deep-array.json", {"", "nests deeper than 64 levels at line 1"}},
      {"deep-children.json", {"", "nests deeper than 64 levels"}},
      {"template-passwd.json", {"/objects/0/template", "bad template name \"../../../../etc/passwd\\x00\""}},
      {"template-long-name.json", {"/objects/0/template", "longer than 128 characters"}},
      {"template-absolute.json", {"/objects/0/template", "is an absolute path"}},
      {"pool-huge.json", {"/objects/0/components/0/maxnumOb", "expected a whole number from 0 to 10000"}},
      {"body-type-99.json", {"/objects/0/components/0/bodyType", "expected a whole number from 0 to 2"}},
      {"layer-huge.json", {"/objects/0/layer", "a number from 0 to 31"}},
      {"reserved-key.json", {"/objects/0/$src", "field names starting with $ are reserved"}},
      {"override-child-name-number.json", {"/objects/0/children/0/components", "expected a list of components"}},
      {"position-overflow.json", {"/objects/0/position", "finite numbers"}},
  };
  ContentDir c;
  fs::copy(fs::path(TB_SOURCE_DIR) / "content", c.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  size_t seen = 0;
  for (auto& entry : fs::directory_iterator(fs::path(TB_SOURCE_DIR) / "tests" / "data" / "content")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // A data file without an entry stops the test here, and an entry whose file is gone is caught
    // by the count at the end.
    ASSERT_TRUE(expected.count(name)) << "add the expected error of " << name;
    ++seen;
    fs::copy_file(entry.path(), c.dir() / "scenes" / "Main.json", fs::copy_options::overwrite_existing);
    // A new loader and runtime for each file, so nothing remembered from one scene can affect the
    // next.
    ContentLoader loader(c.dir());
    Runtime runtime;
    runtime.setContent(&loader);
    std::vector<ContentError> errors;
    ASSERT_TRUE(loader.init(errors));
    std::vector<SceneObject*> roots;
    EXPECT_FALSE(loader.buildScene("Main", runtime, roots, errors));
    ASSERT_FALSE(errors.empty());
    const auto& [path, words] = expected.at(name);
    EXPECT_NE(errors[0].file.find("scenes/Main.json"), std::string::npos) << errors[0].text();
    EXPECT_EQ(errors[0].jsonPath, path) << errors[0].text();
    EXPECT_NE(errors[0].text().find(words), std::string::npos) << errors[0].text();
    EXPECT_EQ(runtime.objectCount(), 0u);
  }
  EXPECT_EQ(seen, expected.size());
}

TEST(ContentNames, OnlyPlainRelativeNamesPass) {
  // The length is given because a plain string literal would end at the NUL and leave just a.
  const std::string nul("a\0b", 3);
  // Each name is paired with words from the expected complaint, or none when the name is good. 129
  // letters is one over the limit of 128. Backslash and colon have a meaning in Windows paths.
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"fighters/Player", ""},
      {"Start", ""},
      {"with space (2)", ""},
      {"", "empty"},
      {std::string(129, 'a'), "longer than 128"},
      {nul, "control character"},
      {"a\nb", "control character"},
      {"../x", "\"..\" part"},
      {"a/../../x", "\"..\" part"},
      {"a//b", "empty"},
      {"./a", "\".\""},
      {"a/", "empty"},
      {"/etc/passwd", "absolute"},
      {"a\\b", "\\ or :"},
      {"C:x", "\\ or :"},
  };
  for (auto& [name, words] : cases) {
    SCOPED_TRACE(Log::printable(name));
    const std::string why = ContentLoader::nameProblem(name);
    // A good name needs its own check: searching for empty words succeeds in any string, so the
    // test below would pass whatever the complaint was.
    if (!*words) EXPECT_EQ(why, "");
    else EXPECT_NE(why.find(words), std::string::npos) << why;
  }
}

TEST(ContentValues, ColoursAreHashAndHexDigitsOrANumberList) {
  struct Case {
    const char* json;
    bool ok;
    Color expect;
  };
  // Two hex digits make a channel out of 255: 80 is 128 / 255, about 0.5, and a fourth pair 40
  // gives alpha 64 / 255, about 0.25. Without a fourth value alpha is 1. The strings with -1, a
  // space or 0x have six characters after the hash and would pass a check of length alone; a
  // number parser such as strtol accepts all three forms, so each character has to be a hex digit.
  const std::vector<Case> cases = {
      {R"("#ff8000")", true, {1, 128 / 255.f, 0, 1}},
      {R"("#FF800040")", true, {1, 128 / 255.f, 0, 64 / 255.f}},
      {"[1, 0.5, 0]", true, {1, 0.5f, 0, 1}},
      {R"("#ff80")", false, {}},
      {R"("ff8000")", false, {}},
      {R"("#ff800")", false, {}},
      {R"("#gg0000")", false, {}},
      {R"("#-1ffff")", false, {}},
      {R"("# 1ffff")", false, {}},
      {R"("#0x1234")", false, {}},
      {"[1, 0.5]", false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    // Starts from 9, outside the expected values, so a channel that was never written is noticed.
    Color c{9, 9, 9, 9};
    const std::string e = readColor(JsonDocument::of(k.json).root(), c);
    EXPECT_EQ(e.empty(), k.ok) << e;
    if (!k.ok) continue;
    EXPECT_FLOAT_EQ(c.r, k.expect.r);
    EXPECT_FLOAT_EQ(c.g, k.expect.g);
    EXPECT_FLOAT_EQ(c.b, k.expect.b);
    EXPECT_FLOAT_EQ(c.a, k.expect.a);
  }
}

// Templates that use templates many times over would multiply the work; the merge stops at a cap.
TEST(ContentLimits, TemplatesThatMultiplyStopAtTheObjectCap) {
  ContentDir c;
  std::string kids;
  for (int i = 0; i < 30; ++i) kids += std::string(i ? "," : "") + R"({"template": "L)" + "NEXT" + "\"}";
  for (int level = 0; level < 6; ++level) {
    // L0 uses L1 thirty times, L1 uses L2, and so on down to the leaf L5. The objects per level go
    // 1, 30, 900, 27000, so the limit of 10000 is passed at L3; without it the tree would reach
    // about 25 million objects.
    std::string body = kids;
    for (size_t at; (at = body.find("NEXT")) != std::string::npos;) body.replace(at, 4, std::to_string(level + 1));
    c.write("resources/L" + std::to_string(level) + ".json",
            level == 5 ? R"({"name": "Leaf"})" : R"({"name": "N", "children": [)" + body + "]}");
  }
  c.write("scenes/Main.json", R"({"objects": [{"template": "L0"}]})");
  ContentLoader loader(c.dir());
  Runtime runtime;
  runtime.setContent(&loader);
  std::vector<ContentError> errors;
  ASSERT_TRUE(loader.init(errors));
  std::vector<SceneObject*> roots;
  EXPECT_FALSE(loader.buildScene("Main", runtime, roots, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].message.find("more than 10000 objects once templates are expanded"), std::string::npos)
      << errors[0].text();
  EXPECT_EQ(runtime.objectCount(), 0u);
}

// Links under the content folder: one that loops or leads outside is an error, never followed.
TEST(ContentLimits, LinksThatLoopOrLeadOutsideAreErrors) {
  ContentDir c;
  ContentDir outside;
  outside.write("Secret.json", R"({"name": "Secret"})");
  fs::create_directories(c.dir() / "resources" / "sub");
  // A link's target is read from the folder the link is in, so this one points at itself.
  fs::create_symlink("Loop.json", c.dir() / "resources" / "Loop.json");
  fs::create_symlink(outside.dir() / "Secret.json", c.dir() / "resources" / "Secret.json");
  // Leads from sub back up to resources, so sub/up/Kept is resources/Kept.json by a longer way.
  fs::create_directory_symlink("..", c.dir() / "resources" / "sub" / "up");
  fs::create_directory_symlink(outside.dir(), c.dir() / "resources" / "away");
  c.write("resources/Kept.json", R"({"name": "Kept"})");
  c.write("scenes/Main.json", R"({"objects": [{"name": "X"}]})");
  c.write("scenes/UsesSecret.json", R"({"objects": [{"template": "Secret"}]})");
  // One use through each folder link: the first ends inside the content folder, the second
  // outside, so only the second may be reported.
  c.write("scenes/ThroughFolders.json", R"({"objects": [{"template": "sub/up/Kept"}, {"template": "away/Secret"}]})");
  ContentLoader loader(c.dir());
  auto errors = loader.checkAll();
  std::string all;
  for (auto& e : errors) all += e.text() + "\n";
  EXPECT_NE(all.find("resources/Loop.json: the file: not a regular file"), std::string::npos) << all;
  EXPECT_NE(all.find("resources/Secret.json: the file: cannot read the file: it leads outside the content folder"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("Main.json"), std::string::npos) << all;
  // A folder link is followed to where it leads: back inside is fine, outside is not.
  EXPECT_EQ(all.find("sub/up/Kept.json"), std::string::npos) << all;
  EXPECT_NE(all.find("resources/away/Secret.json: the file: cannot read the file: it leads outside the content folder"),
            std::string::npos)
      << all;
}

TEST(CheckContent, PassesOnRepositoryContentAndListsEveryErrorOfABrokenCopy) {
  int code = -1;
  std::string out = runBinary("--check-content", code);
  EXPECT_EQ(code, 0) << out;

  ContentDir c;
  fs::copy(fs::path(TB_SOURCE_DIR) / "content", c.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // One error in a scene and one in a template that this scene doesn't use: both must be listed,
  // so the check goes on after the first.
  c.write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  c.write("resources/AlsoBroken.json", R"({"name": "Y", "tag": 7})");
  out = runBinary("--check-content --content " + c.dir().string(), code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("scenes/Broken.json: /objects/0/components/0/type: unknown component type"), std::string::npos)
      << out;
  EXPECT_NE(out.find("resources/AlsoBroken.json: /tag: expected a string"), std::string::npos) << out;
}

TEST(CheckContent, SceneNamesFromTheCommandLineStayInsideTheContentFolder) {
  int code = -1;
  ContentDir c;
  // The third name starts with an ordinary folder and climbs out later, so testing the start of a
  // name isn't enough.
  for (const char* name : {"../../x", "/etc/passwd", "fighters/../../../x"}) {
    std::string out = runBinary("--headless --seconds 0 --prefs " + (c.dir() / "p.json").string() + " --scene '" + name + "'", code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("bad scene name \"" + std::string(name) + "\""), std::string::npos) << out;
  }
}

TEST(Headless, PrintsOneSummaryLineAndRepeatsExactly) {
  int code = -1;
  // Its own preference file: other tests running at the same time must not change the coins.
  ContentDir c;
  const std::string prefs = " --prefs " + (c.dir() / "p.json").string();
  std::string out = runBinary("--headless --scene Start --seconds 2 --log-level error" + prefs, code);
  ASSERT_EQ(code, 0) << out;
  // Drops the closing newlines and takes the last line. With a single line rfind returns npos, and
  // npos + 1 wraps to 0, so the whole text is parsed.
  std::string trimmed = out.substr(0, out.find_last_not_of('\n') + 1);
  auto j = nlohmann::json::parse(trimmed.substr(trimmed.rfind('\n') + 1));
  EXPECT_EQ(j["scene"], "Start");
  // 2 s at 60 frames a second.
  EXPECT_EQ(j["frames"], 120);
  EXPECT_DOUBLE_EQ(j["realSeconds"].get<double>(), 2.0);
  std::string again = runBinary("--headless --scene Start --seconds 2 --log-level error" + prefs, code);
  // Both runs use the same preference file, so the whole output has to match even though the
  // second starts with whatever the first left there.
  EXPECT_EQ(out, again);
  // No scene is named here, so the program begins at its first scene and must reach Start within
  // half a second.
  out = runBinary("--headless --seconds 0.5 --log-level error" + prefs, code);
  EXPECT_NE(out.find("\"scene\":\"Start\""), std::string::npos) << "the first scene hands over to Start: " << out;
}

}  // namespace
