// libFuzzer target for the preference file loader. Property: whatever the file holds,
// open() does not crash; a damaged file is set aside unchanged, its good keys kept; and the values loaded,
// plus writes made from the same bytes (any float bits, any string or key bytes), come
// back identical after a flush and a second load.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

namespace fs = std::filesystem;
using tb::Preferences;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "prefs_load property failed: %s\n", what);
  std::abort();
}

// Walks both maps in step, so it relies on them yielding keys in the same order. The type index is
// compared before any value, which keeps std::get from throwing on a mismatch.
bool same(const Preferences::Values& a, const Preferences::Values& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (auto* fa = std::get_if<float>(&ia->second)) {
      float fb = std::get<float>(ib->second);
      // Floats are compared by their bits, so 0.0 and -0.0 differ. NaN is the exception: any NaN
      // matches any other, whatever its payload.
      if (!(std::isnan(*fa) && std::isnan(fb)) && std::memcmp(fa, &fb, sizeof fb) != 0) return false;
    } else if (ia->second != ib->second) {
      return false;
    }
  }
  return true;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path& workDir() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tb-fuzz-prefs-XXXXXX").string();
    // mkdtemp() writes the chosen name into the buffer, which is why pattern is a mutable string
    // and is returned afterwards as the path.
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    tb::Log::setLevel(tb::LogLevel::Off);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(workDir(), ec);
    });
    return fs::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = workDir();
  std::error_code ec;
  // Files left by the previous input must go, or an old damaged copy could be taken for this
  // input's.
  for (auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  const fs::path file = dir / "prefs.json";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }

  // Preferences holds process-wide state, so values from the previous input would otherwise
  // survive into this one.
  Preferences::resetForTests();
  const bool clean = Preferences::open(file);
  Preferences::Values direct;
  std::string error;
  std::vector<std::string> dropped;
  // An empty file counts as damaged whatever decode() says about it.
  const bool decodes = Preferences::decode(bytes, direct, error, &dropped) && size > 0;
  // Three outcomes exist: fully good, readable with some keys dropped, and unreadable. Only the
  // first may make open() return true, but the second still keeps its good keys, as checked next.
  check(clean == (decodes && dropped.empty()), "open() and decode() disagree");
  if (decodes) {
    check(same(direct, Preferences::values()), "open() and decode() read different values");
  } else {
    check(Preferences::values().empty(), "a damaged file without a copy left values");
  }
  if (!clean) {
    bool asideIntact = false;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) asideIntact = readAll(e.path()) == bytes;
    check(asideIntact, "the damaged file was not moved aside unchanged");
  }

  // Writes of values JSON cannot hold directly must still give a loadable file.
  if (size >= 4) {
    float f;
    // Copying raw bytes reaches every bit pattern, including NaN and infinities, which JSON
    // numbers cannot express.
    std::memcpy(&f, data, sizeof f);
    Preferences::setFloat("fuzz float", f);
  }
  Preferences::setString("fuzz string", bytes);
  Preferences::setInt(bytes.substr(0, 16), static_cast<int32_t>(size));
  // Taken after all three writes, because the key cut from the input may equal a loaded key or one
  // of the two fixed ones and replace its value.
  const Preferences::Values expected = Preferences::values();

  check(Preferences::flush(), "flush failed");
  const std::string written = readAll(file);
  check(nlohmann::json::accept(written), "the flushed file is not plain JSON");
  // Forgetting everything in memory forces the next check to read the flushed file.
  Preferences::resetForTests();
  check(Preferences::open(file), "the flushed file did not load");
  check(same(Preferences::values(), expected), "values changed across flush and load");
  // Encoding the reloaded values must reproduce the file byte for byte, so repeated load and flush
  // cycles cannot drift.
  check(Preferences::encode(Preferences::values()) == written, "encoding is not stable");
  Preferences::resetForTests();
  return 0;
}
