#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tb {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

// Whether the device has a network it could reach the internet through, judged from the
// operating system's network interfaces alone: nothing is sent. An interface counts when
// it is up and running, is not the loopback and holds a routable address. Forced offline
// by `--offline` (setOffline) or by the environment setting TUMBLEBRAWL_OFFLINE=1. In a
// browser, whose page sees no interfaces, it is the browser's own online flag.
class Reachability {
 public:
  struct Interface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    std::string address;  // numeric IPv4 or IPv6 text; empty when it has none
  };

  static NetworkReachability current();
  static bool reachable() { return current() != NetworkReachability::NotReachable; }

  // The decision on a list of interfaces (what current() applies to the system's list).
  static NetworkReachability judge(const std::vector<Interface>& interfaces);
  // The system's interfaces, from getifaddrs; empty where that is not available.
  static std::vector<Interface> systemInterfaces();

  static void setOffline(bool offline) { offline_ = offline; }
  // Replaces the answer of current() (tests); nullopt goes back to the interfaces.
  static void setOverride(std::optional<NetworkReachability> value) { override_ = value; }
  static void resetForTests();

 private:
  static inline bool offline_ = false;
  static inline std::optional<NetworkReachability> override_;
};

}  // namespace tb
