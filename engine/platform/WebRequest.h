#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tb {

// A web request used as a connectivity check. This build answers it on the device, without
// sending anything: after LocalServices::kAnswerSeconds it completes with no error when
// Reachability finds a network, else with an error text. A bad address is an error too.
class WebRequest {
 public:
  static void get(const std::string& address, std::function<void(const std::string& error)> done);
  // Every address asked for since the last reset (none of them is contacted).
  static const std::vector<std::string>& asked();
  static void resetForTests();
};

}  // namespace tb
