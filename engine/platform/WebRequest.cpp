/*
 * Stands in for a web request: it notes the address and, after a delay, calls back with an empty
 * string for success or a message, fetching nothing itself.
 */
#include "engine/platform/WebRequest.h"

#include "engine/platform/AddressOpener.h"
#include "engine/platform/LocalServices.h"
#include "engine/platform/Reachability.h"

namespace tb {
namespace {
std::vector<std::string>& askedList() {
  static std::vector<std::string> list;
  return list;
}
}  // namespace

void WebRequest::get(const std::string& address, std::function<void(const std::string&)> done) {
  askedList().push_back(address);
  // The address is checked and the network judged when the answer falls due, so a connection lost
  // during the wait counts.
  LocalServices::after(LocalServices::kAnswerSeconds, [address, done = std::move(done)] {
    if (!done) return;
    if (!AddressOpener::acceptable(address)) done("not a web address: " + address);
    else if (!Reachability::reachable()) done("no network connection");
    else done("");
  });
}

const std::vector<std::string>& WebRequest::asked() { return askedList(); }

void WebRequest::resetForTests() {
  askedList().clear();
}

}  // namespace tb
