#pragma once
#include <functional>

namespace tb {

// The clock of this build's local platform services (the three ad networks, the game
// service, the connectivity check and the house video): none of them sends anything off
// the device, and each answers a little later, as the services a phone build puts in their
// place do. Answers are delivered by pump(), called once a frame where platform events are
// read (the event system's input step), so they reach the game on the frame thread.
class LocalServices {
 public:
  // How long a local service takes to answer a request (load, sign-in, report), real seconds.
  static constexpr double kAnswerSeconds = 0.5;

  // Runs `call` from the first pump at least `realSeconds` (Time::realtime) from now.
  static void after(double realSeconds, std::function<void()> call);
  // Delivers the answers that are due and ends a house video whose time is up.
  static void pump();
  // Forgets every pending answer and puts every local service back to its first state.
  static void resetForTests();
};

}  // namespace tb
