/*
 * Checks a web address as text and, if it passes, hands it to the set handler, else to the log
 * when devices are off, else to SDL_OpenURL. open() runs acceptable() first, so none of the three
 * gets an address that failed the check. The handler and the last accepted address are static, so
 * they stay in force from call to call until replaced or reset.
 */
#include "engine/platform/AddressOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/platform/PlatformServices.h"

namespace tb {
namespace {

constexpr size_t kMaxLength = 2048;

AddressOpener::Handler& handler() {
  static AddressOpener::Handler h;
  return h;
}

// The characters RFC 3986 allows in an address, percent escapes included; no spaces,
// quotes, angle brackets, backslashes or control characters.
bool addressChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

TB_PROCESS_RECORD(AddressOpener);

bool AddressOpener::acceptable(std::string_view a) {
  if (a.empty() || a.size() > kMaxLength) return false;
  if (!std::all_of(a.begin(), a.end(), [](char c) { return addressChar(static_cast<unsigned char>(c)); }))
    return false;
  size_t schemeEnd;
  if (startsWithNoCase(a, "https://")) schemeEnd = 8;
  else if (startsWithNoCase(a, "http://")) schemeEnd = 7;
  else return false;
  std::string_view rest = a.substr(schemeEnd);
  // The authority ends at the first '/', '?' or '#': "u@host:80/a" gives "u@host:80", which the
  // steps below cut to "host:80" and then "host".
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty()) return false;
  if (host[0] == '[') {
    size_t close = host.find(']');
    // The closing bracket must leave something inside: "[]" closes at index 1 and is refused,
    // "[::1]" closes at 4 and passes.
    if (close == std::string_view::npos || close < 2) return false;
    return true;
  }
  // With no ':' find gives npos and the whole host stays; ":80" leaves an empty host, refused
  // below.
  host = host.substr(0, host.find(':'));
  return !host.empty() && host[0] != '.' && host[0] != '-';
}

bool AddressOpener::open(std::string_view address) {
  std::string a(address);
  if (!acceptable(a)) {
    Log::warning("address opener: refused \"" + a + "\": only http:// and https:// web addresses are opened");
    return false;
  }
  // Stored before the hand-over, so lastOpened() also names an address that the handler or SDL
  // then failed to open.
  last_ = a;
  if (handler()) return handler()(a);
  if (!PlatformServices::usingDevices()) {
    Log::info("address opener: would open " + a + " (devices off)");
    return true;
  }
  if (SDL_OpenURL(a.c_str()) != 0) {
    Log::warning("address opener: could not open " + a + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void AddressOpener::setHandler(Handler h) { handler() = std::move(h); }

void AddressOpener::resetForTests() {
  last_.clear();
  handler() = nullptr;
}

}  // namespace tb
