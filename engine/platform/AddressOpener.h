#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tb {

// Opens a web address in the system's browser through SDL_OpenURL (which starts the
// browser directly, never through a shell). Only http:// and https:// addresses with a
// host, made of the characters an address may hold, are accepted; anything else is
// refused with a log line. With devices off (PlatformServices) accepted addresses are
// only logged and remembered.
class AddressOpener {
 public:
  using Handler = std::function<bool(const std::string& address)>;

  // True when the address was accepted and handed to the browser (or, devices off, noted).
  static bool open(std::string_view address);
  // Whether open() would accept this address.
  static bool acceptable(std::string_view address);

  // Replaces what accepted addresses are handed to (tests); an empty handler restores the default.
  static void setHandler(Handler handler);
  static const std::string& lastOpened() { return last_; }
  static void resetForTests();

 private:
  static inline std::string last_;
};

}  // namespace tb
