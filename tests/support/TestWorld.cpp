/*
 * Gives tests a full runtime on a fixed clock and a recorder for log lines. The constructor resets
 * clocks, seed and records before anything is built on them, and frames run only when a test calls
 * step().
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ProcessRecords.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"

namespace tb::test {

TestWorld::TestWorld(double fps) : fps_(fps) {
  Time::resetForTests();
  Random::seed(1);
  ProcessRecords::resetAll();
  content_ = std::make_unique<ContentLoader>(std::filesystem::path(TB_SOURCE_DIR) / "content");
  std::vector<ContentError> errors;
  content_->init(errors);
  for (auto& e : errors) ADD_FAILURE() << e.text();
  runtime_ = std::make_unique<Runtime>();
  runtime_->setContent(content_.get());
  runtime_->addSystem(std::make_unique<PhysicsSystem>(*runtime_));
  AudioSystem::install(*runtime_);  // silent: records what played
}

TestWorld::~TestWorld() {
  // The runtime goes first, while the content it points to still exists.
  runtime_.reset();
  Time::resetForTests();
}

void TestWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->frame(1.0 / fps_);
}

void TestWorld::advanceRealTime(double realSeconds) {
  // The tiny subtraction keeps rounding noise from adding a frame: at 60 fps, 0.01 s is 0.6 and
  // runs 1 frame, 2 s runs 120.
  step(static_cast<int>(std::ceil(realSeconds * fps_ - 1e-9)));
}

void TestWorld::loadScene(std::string_view name) {
  // A fatal assertion leaves only this helper; the test's own body goes on.
  ASSERT_TRUE(runtime_->loadSceneNow(name)) << "scene " << name << " did not load";
}

SceneObject* TestWorld::instantiate(std::string_view templateName, Vec3 position, SceneObject* parent) {
  SceneObject* o = runtime_->instantiate(templateName, position, 0, parent);
  EXPECT_NE(o, nullptr) << "template " << templateName << " did not load";
  return o;
}

LogCapture::LogCapture() : previous_(Log::level()) {
  Log::setLevel(LogLevel::Debug);
  Log::setSink([this](LogLevel l, std::string_view t) { lines_.emplace_back(l, std::string(t)); });
}

LogCapture::~LogCapture() {
  // The sink holds `this`, so it must be gone before lines_ is.
  Log::setSink({});
  Log::setLevel(previous_);
}

bool LogCapture::contains(std::string_view text) const {
  for (auto& [l, t] : lines_)
    if (t.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace tb::test
