#pragma once
#include <memory>

#include "engine/platform/Preferences.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

// A world over the real content with the store opened on a fresh file of its own folder.
class WorldOnStoreFile : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    world = std::make_unique<TestWorld>();
    ASSERT_TRUE(Preferences::open(file));
  }
  void TearDown() override {
    world.reset();
    PrefsFolder::TearDown();
  }
  std::unique_ptr<TestWorld> world;
};

}  // namespace tb::test
