#pragma once
#include <initializer_list>
#include <string>

namespace tb {

// A shared library opened while the program runs, for what only some runs need: the mixer
// and its codec libraries load when audio first opens, not at every start. It stays loaded
// until the process ends, because libraries that start threads cannot be unloaded safely.
class SharedLibrary {
 public:
  // The first of `names` that loads; on failure the library is empty and `error` says why.
  static SharedLibrary open(std::initializer_list<const char*> names, std::string& error);

  explicit operator bool() const { return handle_ != nullptr; }
  // Points `f` at the function named `name`; once `error` is set (by this or an earlier
  // load) it leaves `f` alone, so a run of loads is checked once at its end.
  template <class F>
  void load(F& f, const char* name, std::string& error) const {
    if (error.empty()) f = reinterpret_cast<F>(address(name, error));
  }

 private:
  void* address(const char* name, std::string& error) const;
  void* handle_ = nullptr;
};

}  // namespace tb
