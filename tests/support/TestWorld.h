#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tb::test {

// A runtime with a fixed frame clock over the real content/ folder. Resets the
// clocks, the random seed and every ProcessRecords entry on construction, so each test starts clean.
class TestWorld {
 public:
  explicit TestWorld(double fps = 60.0);
  ~TestWorld();

  Runtime& runtime() { return *runtime_; }
  ContentLoader& content() { return *content_; }
  double frameSeconds() const { return 1.0 / fps_; }

  // Runs `frames` frames of the fixed real step.
  void step(int frames = 1);
  // Runs frames until `realSeconds` of real time have passed (rounded up to whole frames).
  void advanceRealTime(double realSeconds);
  void setTimeScale(float scale) { Time::scale = scale; }

  // Loads a scene from content/scenes now; fails the calling test on error.
  void loadScene(std::string_view name);
  // Copies a template from content/resources into the scene; fails the test on error.
  SceneObject* instantiate(std::string_view templateName, Vec3 position = {}, SceneObject* parent = nullptr);
  SceneObject* create(std::string name, SceneObject* parent = nullptr) {
    return runtime_->createObject(std::move(name), parent);
  }

 private:
  double fps_;
  std::unique_ptr<ContentLoader> content_;
  std::unique_ptr<Runtime> runtime_;
};

// Captures log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::pair<LogLevel, std::string>>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
  LogLevel previous_;
};

}  // namespace tb::test
