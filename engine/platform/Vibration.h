#pragma once

namespace tb {

// Device vibration through SDL: the rumble of every connected game controller, else the
// first haptic device that can rumble (a phone's vibrator), else nothing with a debug log
// line. With devices off (PlatformServices) it only counts and logs requests.
class Vibration {
 public:
  static constexpr int kDefaultMilliseconds = 400;
  // One vibration of `milliseconds` (clamped to 1..5000) at three quarters strength.
  static void vibrate(int milliseconds = kDefaultMilliseconds);

  static int requestCount() { return requests_; }
  static int lastMilliseconds() { return lastMs_; }
  static void resetForTests();
  // Closes the devices opened for rumbling; the app calls it before SDL_Quit.
  static void shutdown();

 private:
  static inline int requests_ = 0;
  static inline int lastMs_ = 0;
};

}  // namespace tb
