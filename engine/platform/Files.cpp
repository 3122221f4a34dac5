/*
 * Reads files through SDL, looks for the content folder from the executable's own folder upward,
 * and hashes a folder's files into a short text. contentFolder() builds on baseFolder(), while
 * folderIdentity() reads with standard streams, not through read(). Failures come back as false
 * with an error text, or as an empty string.
 */
#include "engine/platform/Files.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Hash.h"

namespace tb::Files {

bool read(const std::string& path, std::string& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  out.clear();
  if (size > 0) out.resize(static_cast<size_t>(size));
  size_t got = size > 0 ? SDL_RWread(rw, out.data(), 1, out.size()) : 0;
  if (size < 0) {  // a stream of unknown length: read it in pieces
    char piece[4096];
    while (size_t n = SDL_RWread(rw, piece, 1, sizeof piece)) out.append(piece, n);
    // Makes the length check below hold for this path, since there was no announced size to
    // compare with.
    got = out.size();
  }
  SDL_RWclose(rw);
  if (got != out.size()) {
    error = "read " + std::to_string(got) + " of " + std::to_string(out.size()) + " bytes";
    return false;
  }
  return true;
}

std::string baseFolder() {
  char* base = SDL_GetBasePath();
  std::string out = base ? base : "";
  SDL_free(base);
  return out;
}

std::filesystem::path contentFolder(const std::string& explicitDir) {
  namespace fs = std::filesystem;
  if (!explicitDir.empty()) return explicitDir;
  const std::string base = baseFolder();
  if (base.empty()) return "content";
  std::error_code ec;
  // The base ends in a separator, so parent_path() first strips just that: "/a/b/" gives "/a/b",
  // and the search starts in the executable's own folder.
  for (fs::path p = fs::path(base).parent_path(); !p.empty(); p = p.parent_path()) {
    if (fs::exists(p / "content" / "build.json", ec)) return p / "content";
    // The root is its own parent, so without this the loop would never end.
    if (p == p.root_path()) break;
  }
  return fs::path(base) / "content";
}

std::string folderIdentity(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(dir).generic_string());
  if (ec || files.empty()) return "";
  // Directory iteration has no fixed order; sorting makes equal folders hash equally.
  std::sort(files.begin(), files.end());
  uint64_t hash = kFnv1aStart;
  auto mix = [&hash](std::string_view bytes) { hash = fnv1a64(bytes, hash); };
  for (const std::string& name : files) {
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) return "";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mix(name);
    // Ends the name: without it, name "a" with 11 bytes and name "a1" with 1 byte would both begin
    // "a11". The explicit length is needed, as a plain "\0" literal would give an empty view.
    mix(std::string_view("\0", 1));
    mix(std::to_string(bytes.size()));
    mix(bytes);
  }
  char text[32];
  std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace tb::Files
