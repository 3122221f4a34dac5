#pragma once

namespace tb {

// Whether platform services reach real devices. Off (the default: tests and headless
// runs) they only record and log what they were asked; the window build turns them on,
// so a vibration rumbles a pad and an address opens the browser.
class PlatformServices {
 public:
  static void useDevices(bool on);
  static bool usingDevices() { return devices_; }

 private:
  static inline bool devices_ = false;
};

}  // namespace tb
