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
  // After the old scene's objects were destroyed (survivors remain; the runtime already names the
  // new scene), and after the new one was built.
  virtual void sceneUnloaded() {}
  virtual void sceneLoaded() {}
};

}  // namespace tb
