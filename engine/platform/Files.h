#pragma once
#include <filesystem>
#include <string>

namespace tb::Files {

// Reads a whole file through SDL's file streams, which also read an Android app's assets;
// false with `error` saying why.
bool read(const std::string& path, std::string& out, std::string& error);
// The folder holding the executable, ending in a separator; "" where the platform has none
// (paths are then relative, as an Android app's assets are).
std::string baseFolder();
// The content folder: `explicitDir` when given; else content/ beside the executable; else the
// content/ of the source tree the executable was built in (found by walking up from it).
std::filesystem::path contentFolder(const std::string& explicitDir);
// A fingerprint of a folder: "fnv1a64:" and 16 hex digits hashing the relative path and bytes
// of every regular file under it, in path order. "" when the folder cannot be read.
std::string folderIdentity(const std::filesystem::path& dir);

}  // namespace tb::Files
