#pragma once

namespace tb {

class Runtime;

// An engine service that takes part in the frame (physics, rendering, input, audio).
// The runtime calls these at their fixed places in Runtime::frame.
class System {
 public:
  virtual ~System() = default;
  virtual void pollInput() {}
  virtual void fixedStep(float /*dt*/) {}
  virtual void render() {}
  // Before the old scene's objects are destroyed, and after the new scene was built.
  virtual void sceneUnloading() {}
  virtual void sceneLoaded() {}
};

}  // namespace tb
