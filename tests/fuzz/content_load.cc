// libFuzzer target for the content loader. The input is a scene file, optionally followed
// by a NUL byte and a template file (resources/fuzz/T.json), in a copy of the real content
// folder, so inputs can use the real templates and components. Property: loading never
// throws or crashes, fails exactly when it reports an error, and error lines hold no
// control characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "content_load property failed: %s\n", what);
  std::abort();
}

const fs::path& contentDir() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tb-fuzz-content-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    fs::copy(fs::path(TB_SOURCE_DIR) / "content", pattern, fs::copy_options::recursive);
    fs::create_directories(fs::path(pattern) / "resources" / "fuzz");
    tb::Log::setLevel(tb::LogLevel::Off);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(contentDir(), ec);
    });
    return fs::path(pattern);
  }();
  return dir;
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void checkLines(const std::vector<tb::ContentError>& errors) {
  for (auto& e : errors)
    for (char c : e.text()) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a control character in an error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = contentDir();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  writeFile(dir / "scenes" / "Fuzz.json", bytes.substr(0, split));
  const fs::path templ = dir / "resources" / "fuzz" / "T.json";
  if (split != std::string::npos) writeFile(templ, bytes.substr(split + 1));
  else fs::remove(templ);

  tb::ContentLoader loader(dir);
  tb::Runtime runtime;
  runtime.setContent(&loader);
  std::vector<tb::ContentError> errors;
  check(loader.init(errors), "the real build.json or layers.json failed");

  std::vector<tb::SceneObject*> roots;
  const bool built = loader.buildScene("Fuzz", runtime, roots, errors);
  check(built == errors.empty(), "a scene build failed without an error, or reported one and succeeded");
  for (tb::SceneObject* r : roots) runtime.discardDetached(r);
  checkLines(errors);

  if (split != std::string::npos) {
    errors.clear();
    tb::SceneObject* root = loader.buildTemplate("fuzz/T", runtime, errors);
    check((root != nullptr) == errors.empty(), "a template build failed without an error, or reported one and succeeded");
    if (root) runtime.discardDetached(root);
    checkLines(errors);
  }
  return 0;
}
