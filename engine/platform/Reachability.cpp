/*
 * Answers whether a usable network exists by turning the system's interface list into plain
 * records and judging those. current() is the way in: forced offline is checked first, then the
 * override, then the browser or the interfaces. The judging is separate from the collecting, so it
 * can run on a made-up list. The offline flag and the override are process-wide and last until
 * they are set again or reset.
 */
#include "engine/platform/Reachability.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#define TB_HAS_IFADDRS 1
#endif

#include "engine/core/ProcessRecords.h"

namespace tb {
namespace {

// Read anew on each call and matched exactly: "1" forces offline, while "TRUE" or "on" does not.
bool offlineSetting() {
  const char* v = std::getenv("TUMBLEBRAWL_OFFLINE");
  return v && (std::string_view(v) == "1" || std::string_view(v) == "true" || std::string_view(v) == "yes");
}

// Link-local and unspecified addresses never reach beyond the local wire.
bool routable(const std::string& a) {
  if (a.empty() || a == "0.0.0.0" || a == "::") return false;
  if (a.rfind("127.", 0) == 0 || a == "::1") return false;
  if (a.rfind("169.254.", 0) == 0) return false;
  // The ten fixed bits cover "fe" and the top two bits of the next digit, which leaves 8, 9, a and
  // b.
  for (const char* p : {"fe8", "fe9", "fea", "feb"})  // fe80::/10, as inet_ntop writes it
    if (a.rfind(p, 0) == 0) return false;
  return true;
}

// Mobile data interfaces as Android and modem drivers name them.
bool carrierName(const std::string& n) {
  // The match is at the start of the name only: "rmnet" covers "rmnet_data0" but not "v4-rmnet0",
  // which needs its own entry.
  for (const char* p : {"rmnet", "ccmni", "pdp", "wwan", "rev_rmnet", "v4-rmnet"})
    if (n.rfind(p, 0) == 0) return true;
  return false;
}

}  // namespace

TB_PROCESS_RECORD(Reachability);

NetworkReachability Reachability::judge(const std::vector<Interface>& interfaces) {
  bool local = false, carrier = false;
  for (const Interface& i : interfaces) {
    if (!i.up || !i.running || i.loopback || !routable(i.address)) continue;
    (carrierName(i.name) ? carrier : local) = true;
  }
  // Local area wins when both kinds are up: wlan0 beside rmnet0 gives ViaLocalArea.
  if (local) return NetworkReachability::ViaLocalArea;
  if (carrier) return NetworkReachability::ViaCarrierData;
  return NetworkReachability::NotReachable;
}

std::vector<Reachability::Interface> Reachability::systemInterfaces() {
  std::vector<Interface> out;
#ifdef TB_HAS_IFADDRS
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  // getifaddrs gives an entry per address, so a name can appear several times. Entries of other
  // families keep an empty address, which judge passes over.
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    Interface f;
    f.name = i->ifa_name ? i->ifa_name : "";
    f.up = (i->ifa_flags & IFF_UP) != 0;
    f.running = (i->ifa_flags & IFF_RUNNING) != 0;
    f.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    char text[INET6_ADDRSTRLEN] = {};
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
    else if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, text, sizeof text);
    f.address = text;
    out.push_back(std::move(f));
  }
  freeifaddrs(list);
#endif
  return out;
}

NetworkReachability Reachability::current() {
  // Offline beats the override: with setOffline(true), an override of ViaLocalArea still gives
  // NotReachable.
  if (offline_ || offlineSetting()) return NetworkReachability::NotReachable;
  if (override_) return *override_;
#ifdef __EMSCRIPTEN__
  // A page sees no interfaces; its browser knows whether it is online.
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) ? NetworkReachability::ViaLocalArea
                                                         : NetworkReachability::NotReachable;
#else
  return judge(systemInterfaces());
#endif
}

void Reachability::resetForTests() {
  offline_ = false;
  override_.reset();
}

}  // namespace tb
