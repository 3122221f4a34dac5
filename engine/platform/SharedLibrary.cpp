/*
 * Loads a library through SDL by trying the candidate names in order, then looks up its functions
 * by name; an empty library or an unknown function gives null and a message.
 */
#include "engine/platform/SharedLibrary.h"

#include <SDL.h>

namespace tb {

SharedLibrary SharedLibrary::open(std::initializer_list<const char*> names, std::string& error) {
  SharedLibrary lib;
  error.clear();
  for (const char* name : names) {
    if ((lib.handle_ = SDL_LoadObject(name))) return lib;
    // Failures are joined with "; " in the order tried.
    error += (error.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  return lib;
}

void* SharedLibrary::address(const char* name, std::string& error) const {
  void* f = handle_ ? SDL_LoadFunction(handle_, name) : nullptr;
  if (!f) error = std::string("no function ") + name + " (" + SDL_GetError() + ")";
  return f;
}

}  // namespace tb
