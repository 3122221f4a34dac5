/*
 * Builds scene objects from JSON templates through ContentLoader and checks that good fields reach
 * the components and bad ones are refused with a precise path. The fixture gives each test a
 * scratch folder, which must hold the layer and build files before the loader is initialised and
 * is deleted afterwards. Its build helper writes a template, has the loader construct it and
 * attaches the result to the world, so the tests can then inspect it or step the physics.
 */
#include <filesystem>
#include <fstream>

#include "tests/physics/PhysicsFixture.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// A scratch content folder with the real layers and one template written by the test.
class PhysicsContent : public PhysicsTest {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("tb-physics-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<ContentLoader> loader;

  void SetUp() override {
    fs::create_directories(dir / "resources");
    // Overwriting is allowed so that a folder left behind by an interrupted run with the same name
    // doesn't make the copy throw.
    fs::copy_file(fs::path(TB_SOURCE_DIR) / "content" / "layers.json", dir / "layers.json",
                  fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    loader = std::make_unique<ContentLoader>(dir);
    std::vector<ContentError> errors;
    ASSERT_TRUE(loader->init(errors));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns null, with the reasons in errors, when the template is refused; only a successful
  // object is attached. Every call rewrites the same file, so a second call in one test needs a
  // new loader to see the new text.
  SceneObject* build(const std::string& json, std::vector<ContentError>& errors) {
    std::ofstream(dir / "resources" / "Probe.json") << json;
    SceneObject* o = loader->buildTemplate("Probe", world.runtime(), errors);
    if (o) world.runtime().attach(o, nullptr);
    return o;
  }
};

TEST_F(PhysicsContent, EveryFieldOfTheComponentsBindsFromJson) {
  std::vector<ContentError> errors;
  SceneObject* o = build(R"({"name": "Thigh", "layer": "Player1", "position": [0, 2], "components": [
      {"type": "RigidBody", "bodyType": "Dynamic", "mass": 3, "gravityScale": -1, "inertia": 0.31,
       "fixedRotation": false, "continuous": true, "linearDrag": 0.5, "angularDrag": 0.2},
      {"type": "BoxCollider", "size": [0.4, 1.8], "offset": [0, 0.1], "isTrigger": false, "friction": 0.3, "bounciness": 0.1},
      {"type": "CircleCollider", "radius": 0.25, "offset": [0, -1], "isTrigger": true, "enabled": false}],
    "children": [{"name": "Shin", "position": [0, -1.9], "components": [
      {"type": "RigidBody"},
      {"type": "BoxCollider", "size": [0.3, 1.8]},
      {"type": "HingeJoint", "connectedBody": "@..", "anchor": [0, 0.9678017], "autoConfigureConnectedAnchor": true,
       "useLimits": true, "lowerAngle": -10, "upperAngle": 43, "enableCollision": false, "breakForce": 3000},
      {"type": "FixedJoint", "connectedBody": "@..", "anchor": [0, 0.9], "connectedAnchor": [0, -1],
       "autoConfigureConnectedAnchor": false, "frequency": 6, "dampingRatio": 1, "breakForce": 5000,
       "enableCollision": true}]}]})",
                         errors);
  // Reported before the null check, so a refused template shows its reasons instead of just a null
  // pointer.
  for (auto& e : errors) ADD_FAILURE() << e.text();
  ASSERT_NE(o, nullptr);
  RigidBody* thigh = body(o);
  EXPECT_EQ(thigh->bodyType(), BodyType::Dynamic);
  EXPECT_FLOAT_EQ(thigh->mass(), 3);
  EXPECT_FLOAT_EQ(thigh->gravityScale(), -1);
  EXPECT_NEAR(thigh->inertia(), 0.31f, 1e-5f);
  EXPECT_TRUE(thigh->continuous());
  EXPECT_FLOAT_EQ(thigh->linearDrag(), 0.5f);
  EXPECT_FLOAT_EQ(thigh->angularDrag(), 0.2f);
  auto* box = o->getComponent<BoxCollider>();
  EXPECT_EQ(box->size(), Vec2(0.4f, 1.8f));
  EXPECT_EQ(box->offset(), Vec2(0, 0.1f));
  EXPECT_FLOAT_EQ(box->friction(), 0.3f);
  EXPECT_FLOAT_EQ(box->bounciness(), 0.1f);
  auto* circle = o->getComponent<CircleCollider>();
  EXPECT_TRUE(circle->isTrigger());
  EXPECT_FALSE(circle->enabled());
  // A disabled collider keeps its bound values but takes no part in the simulation.
  EXPECT_FALSE(circle->simulated());

  SceneObject* shin = o->findChild("Shin");
  auto* hinge = shin->getComponent<HingeJoint>();
  auto* weld = shin->getComponent<FixedJoint>();
  // The path "@.." leads from the shin to its parent, so the joint must hold the thigh's own
  // RigidBody.
  EXPECT_EQ(hinge->connectedBody(), thigh);
  EXPECT_EQ(hinge->anchor(), Vec2(0, 0.9678017f));
  EXPECT_TRUE(hinge->useLimits());
  EXPECT_FLOAT_EQ(hinge->lowerAngle(), -10);
  EXPECT_FLOAT_EQ(hinge->upperAngle(), 43);
  EXPECT_FLOAT_EQ(hinge->breakForce(), 3000);
  EXPECT_FALSE(hinge->enableCollision());
  EXPECT_EQ(weld->connectedBody(), thigh);
  EXPECT_FALSE(weld->autoConfigureConnectedAnchor());
  EXPECT_EQ(weld->connectedAnchor(), Vec2(0, -1));
  EXPECT_FLOAT_EQ(weld->frequency(), 6);
  EXPECT_FLOAT_EQ(weld->dampingRatio(), 1);
  EXPECT_TRUE(weld->enableCollision());
  // The joints are checked for being simulated after a step has run. The hinge's automatic anchor
  // is read then too: -1.9 + 0.9678017 gives about -0.9322.
  steps(1);
  EXPECT_TRUE(hinge->simulated());
  EXPECT_TRUE(weld->simulated());
  // The automatic connected anchor lands the knee point in the thigh's frame.
  EXPECT_NEAR(hinge->connectedAnchor().y, -1.9f + 0.9678017f, 1e-3f);
}

// Each template holds a single bad value, which must yield no object and exactly one error. The
// index 0 in each path is the component's place in the array.
TEST_F(PhysicsContent, BadValuesAreReportedWithTheirPath) {
  struct Case {
    const char* component;
    const char* path;
    // Only a fragment that the message must contain, so the rest of the wording can change freely.
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "RigidBody", "mass": -2})", "/components/0/mass", "positive"},
      {R"({"type": "RigidBody", "bodyType": "Floating"})", "/components/0/bodyType", "Floating"},
      {R"({"type": "BoxCollider", "size": [0, 1]})", "/components/0/size", "> 0"},
      {R"({"type": "CircleCollider", "radius": -1})", "/components/0/radius", "> 0"},
      {R"({"type": "FixedJoint", "frequency": -3})", "/components/0/frequency", ">= 0"},
      {R"({"type": "HingeJoint", "connectedBody": "Thigh"})", "/components/0/connectedBody", "@path"},
      {R"({"type": "HingeJoint", "breakForce": 0})", "/components/0/breakForce", "never breaks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    std::vector<ContentError> errors;
    // Wraps the component in a minimal template; the first case becomes {"name": "Bad",
    // "components": [{"type": "RigidBody", "mass": -2}]}.
    SceneObject* o = build(std::string(R"({"name": "Bad", "components": [)") + c.component + "]}", errors);
    EXPECT_EQ(o, nullptr);
    // Stops the test here if the list is empty, since the next lines index its first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].jsonPath, c.path);
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    loader = std::make_unique<ContentLoader>(dir);  // drop the cached file
    std::vector<ContentError> ignored;
    loader->init(ignored);
  }
}

}  // namespace
}  // namespace tb::test
